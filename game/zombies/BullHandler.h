#pragma once
// A trigger volume that makes a zombie touching it flinch as if struck from the front.
#include "engine/core/Core.h"

namespace us {

class BullHandler : public Component {
public:
    void OnTriggerEnter(Collider& c) override;
};

}  // namespace us
