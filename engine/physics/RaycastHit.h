#pragma once
// What a ray or shape query found: the point, the surface normal, the distance along the
// query and the collider. The collider is a weak handle, so a kept hit never dangles.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace us {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Ref<Collider> collider;

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// Whether a query sees trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace us
