/*
 * Builds a Bullet capsule along the chosen local axis and reports its unscaled half extents; both
 * clamp the axis index to 0..2.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace us {

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vec3 scale) const {
    int axis = std::clamp(direction, 0, 2);
    float along = scale[axis];
    // The larger cross scale sets the radius: radius 0.5, height 2, axis y and scale (1, 2, 3)
    // give r = 1.5 and straight = 4 - 3 = 1.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = std::max(radius * across, 1e-3f);
    // Bullet's height is the straight part between the caps.
    float straight = std::max(height * along - 2 * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}

Vec3 CapsuleCollider::LocalHalfExtents() const {
    Vec3 h(radius);
    int axis = std::clamp(direction, 0, 2);
    h[axis] = std::max(height * 0.5f, radius);
    return h;
}

}  // namespace us
