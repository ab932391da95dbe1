#pragma once
// A transform's world pose composed from the root down, the way the physics world tracks
// bodies: a child's pose is its parent's composed with its local pose, so poses of a bone
// chain are built one link at a time and compare equal whenever their inputs are unchanged.
#include "engine/core/Math.h"

namespace us {

class Transform;

struct WorldPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    glm::mat3 linear{1.0f};  // rotation and scale together
    int depth = -1;          // number of parents; -1 for the space above the roots
};

// A transform's pose relative to its parent.
struct LocalPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

WorldPose ComposePose(const WorldPose& parent, const Transform& t);
WorldPose WorldPoseOf(const Transform& t);

}  // namespace us
