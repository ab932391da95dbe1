#pragma once
// The shooting core every weapon type builds on. So far the shared switch that forbids
// shooting while a panel or an action holds the trigger back.
#include "engine/core/Core.h"

namespace us {

class GunShootingBase : public Component {
public:
    static bool forbidShoot;
};

}  // namespace us
