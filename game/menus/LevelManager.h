#pragma once
// The level scene's set-up: switches on the chosen zone only (so only its spawners run and
// count towards the goal), the night flag and the sun's shadows. Runs on creation, before
// the first frame of the level's other components.
#include <vector>

#include "engine/core/Core.h"

namespace us {

class Light;

class LevelManager : public Component {
public:
    std::vector<Ref<GameObject>> zones;  // zone roots, by zone index
    bool isNight = false;
    Ref<Light> theSun;

    void Awake() override;
};

}  // namespace us
