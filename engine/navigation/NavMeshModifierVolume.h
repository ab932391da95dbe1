#pragma once
// A box in the object's space (the object's yaw honoured) whose floor is never walkable,
// whatever lies inside: building interiors, which would otherwise bake as unreachable floor
// that draws paths to dead ends.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

class NavMeshModifierVolume : public Component {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
};

}  // namespace us
