#pragma once
// The player rig's controller. So far only the lane direction of the side view, which the
// spawner hands over; movement, aiming and actions build on it.
#include "engine/core/Core.h"

namespace us {

class PlayerMovement : public Component {
public:
    Vec3 lookForwardVector{0, 0, 1};
};

}  // namespace us
