#pragma once
// A zombie's senses and legs. So far the shared report of the player's last shot, which
// zombies hear: the weapons write it at each shot and flame burst.
#include "engine/core/Core.h"

namespace us {

class ZombiePlayMakerAction : public Component {
public:
    // The player's last shot or flame burst (real seconds), written by the weapons.
    static Vec3 lastShootPlace;
    static float lastShootTime;
    static void ResetStatics();
};

}  // namespace us
