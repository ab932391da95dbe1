// Who meets whom: the layer matrix, the pair filter and re-filing objects when it changes.
#include "engine/physics/PhysicsWorld.h"

#include <memory>

#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/Rigidbody.h"

namespace us {

using world_detail::GroupOf;
using world_detail::LayerOf;

namespace {

// Decides which pairs of collision objects Bullet may keep, by layer first and then by what the
// two objects are. MakePairFilter supplies a callback that tests group against mask both ways and
// asks PairWanted only about pairs that pass. IgnoreLayerCollision edits the matrix and raises
// refile_; objects already in the world follow only when RefileAll runs, because Bullet stores an
// object's group and mask when it is added.
struct LayerFilter final : btOverlapFilterCallback {
    explicit LayerFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        return world.PairWanted(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsWorld& world;
};

}  // namespace

std::unique_ptr<btOverlapFilterCallback> world_detail::MakePairFilter(const PhysicsWorld& world) {
    return std::make_unique<LayerFilter>(world);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Both rows change so that the matrix stays symmetric: ignoring layers 3 and 5 clears 0x20 in
    // row 3 and 0x08 in row 5.
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        layerMatrix_[a] &= ~bitB;
        layerMatrix_[b] &= ~bitA;
    } else {
        layerMatrix_[a] |= bitB;
        layerMatrix_[b] |= bitA;
    }
    refile_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !(layerMatrix_[a] & (1u << b));
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layerMatrix_[layer & 31];
}

bool PhysicsWorld::PairWanted(const btCollisionObject& a, const btCollisionObject& b) const {
    // The colliders of one body never meet: a trigger on a limb does not enter that limb.
    auto bodyOf = [](const btCollisionObject& o) -> const Rigidbody* {
        if (o.getUserIndex() == kBody) return static_cast<const Rigidbody*>(o.getUserPointer());
        if (o.getUserIndex() == kTrigger) return static_cast<const Collider*>(o.getUserPointer())->body_;
        return nullptr;
    };
    // The null test matters: without it two objects that belong to no body would compare equal and
    // be turned away.
    if (const Rigidbody* body = bodyOf(a); body && body == bodyOf(b)) return false;
    auto moving = [](const btCollisionObject& o) {
        int k = o.getUserIndex();
        return k == kBody || k == kMover || (k == kTrigger && o.getUserIndex3() != 0);
    };
    auto dynamic = [](const btCollisionObject& o) {
        return o.getUserIndex() == kBody && !o.isStaticOrKinematicObject();
    };
    // A trigger pair needs one moving side, dynamic or not, and returns before the group test, so
    // bodies that share a group still meet triggers.
    if (a.getUserIndex() == kTrigger || b.getUserIndex() == kTrigger) return moving(a) || moving(b);
    if (a.getUserIndex() == kBody && b.getUserIndex() == kBody) {
        int group = static_cast<const Rigidbody*>(a.getUserPointer())->collisionGroup();
        if (group != 0 && group == static_cast<const Rigidbody*>(b.getUserPointer())->collisionGroup())
            return false;
    }
    // Solid pairs need a dynamic side, so a kinematic body against a static collider makes no
    // contacts.
    return dynamic(a) || dynamic(b);
}

void PhysicsWorld::RefileAll() {
    refile_ = false;
    for (Collider* c : colliders_)
        if (c->object_ && c->object_->getBroadphaseHandle()) {
            // Taking the object out also drops the pairs accepted under its old mask; adding it
            // back files it under the new one.
            world_->removeCollisionObject(c->object_.get());
            int layer = LayerOf(*c);
            world_->addCollisionObject(c->object_.get(), GroupOf(layer), int(layerMatrix_[layer]));
        }
    for (Rigidbody* rb : bodies_)
        if (rb->inWorld_) Refile(*rb);
}

}  // namespace us
