/*
 * Ties a collider to the current physics world and derives its placement from the object's
 * transform. Enabling adds it to the world, disabling removes it and Refresh has it read again;
 * with no current world all three do nothing. PhysicsWorld maintains registered_ and body_, which
 * attachedRigidbody reads. The RaycastHit accessors resolve the hit's collider on each call and
 * give null once it is gone.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace us {

Collider::Collider() = default;
Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const {
    return registered_ ? body_ : nullptr;
}

void Collider::Refresh() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Refresh(*this);
}

// The scale's absolute value is used, so mirroring does not flip the offset: scale (-2, 1, 1) with
// centre (1, 0, 0) gives +2 along the rotated x axis.
Vec3 Collider::WorldCenter() const {
    const Transform* t = transform();
    return t->position() + t->rotation() * (glm::abs(t->lossyScale()) * center);
}

void Collider::AppendTriangles(std::vector<Vec3>& out) const {
    // The oriented bounding box of the shape, as twelve outward-facing triangles.
    const Transform* t = transform();
    Vec3 h = LocalHalfExtents() * glm::abs(t->lossyScale());
    Vec3 c = WorldCenter();
    Quat r = t->rotation();
    Vec3 corner[8];
    // Bits 0, 1 and 2 of i pick the signs of x, y and z, so corner 5 (binary 101) is +x, -y, +z;
    // kFaces depends on this numbering.
    for (int i = 0; i < 8; ++i)
        corner[i] = c + r * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces) {
        out.insert(out.end(), {corner[f[0]], corner[f[1]], corner[f[2]]});
        out.insert(out.end(), {corner[f[0]], corner[f[2]], corner[f[3]]});
    }
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Remove(*this);
}

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? c->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace us
