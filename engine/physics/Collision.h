#pragma once
// A new contact between two solid colliders, as OnCollisionEnter receives it: seen from the
// receiving side, `collider` is the other one.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace us {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    // Points from the other collider towards the receiving one.
    Vec3 normal{0, 0, 0};
    float separation = 0;
};

struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    // Velocity of the other side relative to the receiving side.
    Vec3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace us
