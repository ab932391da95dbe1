/*
 * Climbs to the root by recursion, then composes poses on the way back down.
 */
#include "engine/physics/WorldPose.h"

#include "engine/core/Transform.h"

namespace us {

WorldPose ComposePose(const WorldPose& parent, const Transform& t) {
    WorldPose w;
    w.position = parent.position + parent.linear * t.localPosition();
    w.rotation = parent.rotation * t.localRotation();
    glm::mat3 m = parent.linear * glm::mat3_cast(t.localRotation());
    Vec3 s = t.localScale();
    // Scaling columns applies the scale before the rotation.
    w.linear = glm::mat3(m[0] * s.x, m[1] * s.y, m[2] * s.z);
    w.depth = parent.depth + 1;
    return w;
}

WorldPose WorldPoseOf(const Transform& t) {
    // The default parent's depth of -1 gives a root depth 0.
    return ComposePose(t.parent() ? WorldPoseOf(*t.parent()) : WorldPose{}, t);
}

}  // namespace us
