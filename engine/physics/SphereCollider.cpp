/*
 * Turns the radius and the object's scale into a Bullet sphere.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

namespace us {

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vec3 scale) const {
    float s = std::max(scale.x, std::max(scale.y, scale.z));
    // The floor applies after scaling, so a zero scale gives radius 0.001.
    return std::make_unique<btSphereShape>(std::max(radius * s, 1e-3f));
}

}  // namespace us
