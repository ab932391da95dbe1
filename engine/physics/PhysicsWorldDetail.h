#pragma once
// Helpers shared by the files that define PhysicsWorld (bodies, queries, contacts, joints,
// stepping). Private to the physics module.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"

namespace us {

class PhysicsWorld;

namespace world_detail {

inline int LayerOf(const Collider& c) {
    return c.gameObject()->layer & 31;
}
inline int GroupOf(int layer) {
    return int(1u << (layer & 31));
}

inline Vec3 AbsScale(const Transform* t) {
    return glm::abs(t->lossyScale());
}

// A mover's capsule stays upright and ignores scale.
inline bool IsUpright(const btCollisionObject& o) {
    return o.getUserIndex() == 3;
}

// The broadphase filter: layer groups and masks, then PhysicsWorld::PairWanted.
std::unique_ptr<btOverlapFilterCallback> MakePairFilter(const PhysicsWorld& world);

// Bullet's collision set-up, with the narrow phase of trigger pairs that only tells touching.
std::unique_ptr<btDefaultCollisionConfiguration> MakeCollisionConfiguration();

}  // namespace world_detail
}  // namespace us
