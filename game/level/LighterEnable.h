#pragma once
// Lamps and other lights of a level that shine only at night; the level's set-up says
// whether it is night.
#include "engine/core/Core.h"

namespace us {

class Light;

class LighterEnable : public Component {
public:
    static bool isEnabled;
    Ref<Light> lamp;  // null: the first light on this object or below

    void Start() override;
};

}  // namespace us
