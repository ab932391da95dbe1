/*
 * Builds a Bullet box from half the scaled size, with each half extent kept at 0.001 or more.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"

namespace us {

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vec3 scale) const {
    Vec3 h = glm::max(glm::abs(size) * scale * 0.5f, Vec3(1e-3f));
    return std::make_unique<btBoxShape>(bt::ToBt(h));
}

}  // namespace us
