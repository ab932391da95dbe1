// Registration of colliders and bodies, and building their Bullet objects.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/Rigidbody.h"

namespace us {

using bt::FromBt;
using bt::ToBt;
using world_detail::AbsScale;
using world_detail::GroupOf;
using world_detail::IsUpright;
using world_detail::LayerOf;

namespace {

// A rag doll's hand or elbow rattling against the ground and its joint limit turns at a few
// radians per second while its surface barely moves; in rad/s alone it keeps the whole corpse
// awake. A body is slow enough to sleep while no point of it outruns the linear sleep speed.
float SleepAngularSpeed(const btCollisionShape& shape) {
    btVector3 centre;
    btScalar radius = 0;
    shape.getBoundingSphere(centre, radius);
    float reach = float(radius + centre.length());
    float rim = reach > 1e-3f ? PhysicsWorld::kSleepLinearSpeed / reach : 0.0f;
    return std::max(PhysicsWorld::kSleepAngularSpeed, rim);
}

}  // namespace

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int childIndex) {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kBody) {
        auto* rb = static_cast<Rigidbody*>(obj->getUserPointer());
        if (!rb || rb->colliders_.empty()) return nullptr;
        if (rb->compound_ && childIndex >= 0 && childIndex < int(rb->colliders_.size()))
            return rb->colliders_[size_t(childIndex)];
        return rb->colliders_[0];
    }
    return static_cast<Collider*>(obj->getUserPointer());
}

// ---- registration ----

void PhysicsWorld::Add(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    colliders_.push_back(&c);
    if (c.IsMover()) movers_.push_back(static_cast<CharacterMover*>(&c));
    dirtyColliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    std::erase(colliders_, &c);
    std::erase(dirtyColliders_, &c);
    if (c.IsMover()) std::erase(movers_, static_cast<CharacterMover*>(&c));
    DropStandalone(c);
    c.object_.reset();
    if (c.body_ && c.solidInBody_) {
        Rigidbody& rb = *c.body_;
        // The body's shape still points at this collider's shape: keep it out of the world
        // until it is rebuilt.
        RemoveBodyFromWorld(rb);
        std::erase(rb.colliders_, &c);
        rb.dirty_ = true;
        bodiesDirty_ = true;
    }
    c.body_ = nullptr;
    c.solidInBody_ = false;
    c.shape_.reset();
}

void PhysicsWorld::Refresh(Collider& c) {
    if (!c.registered_) return;
    Remove(c);
    Add(c);
}

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.registered_) return;
    rb.registered_ = true;
    rb.dirty_ = true;
    bodies_.push_back(&rb);
    ++linksSerial_;
    bodiesDirty_ = true;
    orderDirty_ = true;
    // Colliders below may now belong to this body rather than to the scenery or a parent;
    // nothing outside its own subtree can change owner.
    for (Collider* c : rb.gameObject()->GetComponentsInChildren<Collider>())
        if (c->registered_) dirtyColliders_.push_back(c);
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    if (!rb.registered_) return;
    RemoveBodyFromWorld(rb);
    rb.registered_ = false;
    std::erase(bodies_, &rb);
    ++linksSerial_;
    rb.parentBody_ = nullptr;
    rb.colliders_.clear();
    rb.body_.reset();
    rb.compound_.reset();
    // Its colliders (solid and triggers) fall to a body further up or to the scenery.
    for (Collider* c : colliders_) {
        if (c->body_ != &rb) continue;
        c->body_ = nullptr;
        c->solidInBody_ = false;
        dirtyColliders_.push_back(c);
    }
}

namespace {

// The bodies whose bounds overlap `proxy`'s, for filing the pairs a mode switch adds or ends.
struct OverlapsOf final : btBroadphaseAabbCallback {
    OverlapsOf(btBroadphaseProxy* p, btOverlappingPairCache& c, const btOverlapFilterCallback& f,
               btDispatcher& d, bool dyn)
        : proxy(p), cache(c), filter(f), dispatcher(d), dynamic(dyn) {}
    bool process(const btBroadphaseProxy* other) override {
        auto* o = const_cast<btBroadphaseProxy*>(other);
        if (o == proxy) return true;
        if (dynamic)
            cache.addOverlappingPair(proxy, o);  // filtered, and kept once
        else if (cache.findPair(proxy, o) && !filter.needBroadphaseCollision(proxy, o))
            cache.removeOverlappingPair(proxy, o, &dispatcher);
        return true;
    }
    btBroadphaseProxy* proxy;
    btOverlappingPairCache& cache;
    const btOverlapFilterCallback& filter;
    btDispatcher& dispatcher;
    bool dynamic;
};

}  // namespace

WorldPose PhysicsWorld::PlaceAtTransform(Rigidbody& rb) {
    NewPosePass();
    const WorldPose w = BodyPose(rb);
    btTransform pose = ToBt(w.position + w.rotation * rb.comOffset_, w.rotation);
    rb.body_->setWorldTransform(pose);
    rb.body_->setInterpolationWorldTransform(pose);
    return w;
}

// Switches a body between kinematic and dynamic in place. Taking it out of the world and back
// would scan every pair of the world twice for each body; a rag doll switches sixteen at once.
// Only the pairs the pair filter judges by the mode change: a kinematic body meets no solid
// that does not move itself.
void PhysicsWorld::SwitchMode(Rigidbody& rb) {
    if (!rb.inWorld_) return;
    btRigidBody* b = rb.body_.get();
    const WorldPose w = PlaceAtTransform(rb);
    ApplyBodyMode(rb);
    // A body handed from animation to the simulation starts at rest.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    // Bullet integrates only the bodies it filed as moving (a kinematic one has no mass).
    auto& moving = world_->getNonStaticRigidBodies();
    if (b->isStaticObject())
        moving.remove(b);
    else if (moving.findLinearSearch(b) == moving.size())
        moving.push_back(b);
    world_->updateSingleAabb(b);
    btBroadphaseProxy* proxy = b->getBroadphaseHandle();
    OverlapsOf overlaps(proxy, *world_->getPairCache(), *filter_, *dispatcher_, !rb.kinematic_);
    broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, overlaps);
    if (rb.kinematic_) b->forceActivationState(ACTIVE_TAG);
    rb.stillSteps_ = 0;
    rb.lastPos_ = w.position;
    rb.lastRot_ = w.rotation;
}

void PhysicsWorld::Refile(Rigidbody& rb) {
    if (!rb.inWorld_) return;
    btRigidBody* b = rb.body_.get();
    world_->removeRigidBody(b);
    const WorldPose w = PlaceAtTransform(rb);
    ApplyBodyMode(rb);
    InsertBody(rb);
    rb.lastPos_ = w.position;
    rb.lastRot_ = w.rotation;
}

// ---- building ----

Rigidbody* PhysicsWorld::FindBodyFor(const Collider& c) const {
    for (Transform* t = c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
            if (rb->registered_) return rb;
    return nullptr;
}

void PhysicsWorld::ResolveColliders() {
    std::vector<Collider*> todo;
    todo.swap(dirtyColliders_);
    for (Collider* c : todo) {
        if (!c->registered_) continue;
        Rigidbody* rb = c->IsMover() ? nullptr : FindBodyFor(*c);
        bool solid = rb && !c->isTrigger;
        if (!c->shape_) c->shape_ = c->MakeShape(AbsScale(c->transform()));
        if (c->body_ && c->solidInBody_ && (c->body_ != rb || !solid)) {
            Rigidbody& old = *c->body_;
            RemoveBodyFromWorld(old);
            std::erase(old.colliders_, c);
            old.dirty_ = true;
            bodiesDirty_ = true;
        }
        if (solid) {
            DropStandalone(*c);
            c->object_.reset();
            if (c->body_ != rb || !c->solidInBody_) {
                RemoveBodyFromWorld(*rb);
                rb->colliders_.push_back(c);
                rb->dirty_ = true;
                bodiesDirty_ = true;
            }
            c->body_ = rb;
            c->solidInBody_ = true;
        } else {
            c->body_ = rb;
            c->solidInBody_ = false;
            BuildStandalone(*c);
        }
        c->triggerSeen_ = c->isTrigger;
        c->layerSeen_ = LayerOf(*c);
    }
}

void PhysicsWorld::DropStandalone(Collider& c) {
    if (c.object_ && c.object_->getBroadphaseHandle()) world_->removeCollisionObject(c.object_.get());
}

void PhysicsWorld::BuildStandalone(Collider& c) {
    DropStandalone(c);
    if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    o.setUserPointer(&c);
    int kind = c.IsMover() ? kMover : c.isTrigger ? kTrigger : kStatic;
    o.setUserIndex(kind);
    o.setUserIndex3((kind == kTrigger && c.body_) ? 1 : 0);
    int layer = LayerOf(c);
    Transform* t = c.transform();
    c.lastPos_ = t->position();
    c.lastRot_ = t->rotation();
    c.stillSteps_ = 0;
    o.setWorldTransform(kind == kMover ? ToBt(c.lastPos_ + c.center, math::Identity())
                                       : ToBt(c.WorldCenter(), c.lastRot_));
    if (kind == kStatic) {
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o.forceActivationState(ISLAND_SLEEPING);
    } else {
        int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kind == kTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.forceActivationState(DISABLE_DEACTIVATION);
    }
    world_->addCollisionObject(&o, GroupOf(layer), int(layerMatrix_[layer]));
}

void PhysicsWorld::BuildBody(Rigidbody& rb) {
    RemoveBodyFromWorld(rb);
    rb.dirty_ = false;
    Transform* t = rb.transform();
    Vec3 p = t->position();
    Quat r = t->rotation();
    std::erase_if(rb.colliders_, [](Collider* c) { return !c->registered_; });
    Vec3 com = p;
    if (!rb.colliders_.empty()) {
        com = Vec3(0);
        for (Collider* c : rb.colliders_)
            com += c->WorldCenter();
        com /= float(rb.colliders_.size());
    }
    rb.comOffset_ = glm::inverse(r) * (com - p);
    btTransform frame = ToBt(com, r);

    btCollisionShape* shape = nullptr;
    rb.compound_.reset();
    if (rb.colliders_.empty()) {
        if (!rb.empty_) rb.empty_ = std::make_unique<btEmptyShape>();
        shape = rb.empty_.get();
    } else if (rb.colliders_.size() == 1 && rb.colliders_[0]->gameObject() == rb.gameObject()) {
        shape = rb.colliders_[0]->shape_.get();
        rb.colliders_[0]->childIndex_ = 0;
    } else {
        rb.compound_ = std::make_unique<btCompoundShape>(rb.colliders_.size() > 4);
        btTransform inv = frame.inverse();
        for (size_t i = 0; i < rb.colliders_.size(); ++i) {
            Collider* c = rb.colliders_[i];
            rb.compound_->addChildShape(inv * ToBt(c->WorldCenter(), c->transform()->rotation()),
                                        c->shape_.get());
            c->childIndex_ = int(i);
        }
        shape = rb.compound_.get();
    }
    if (!rb.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, shape);
        rb.body_ = std::make_unique<btRigidBody>(info);
    } else {
        rb.body_->setCollisionShape(shape);
    }
    btRigidBody& b = *rb.body_;
    b.setUserPointer(&rb);
    b.setUserIndex(kBody);
    b.setUserIndex3(0);
    b.setWorldTransform(frame);
    b.setInterpolationWorldTransform(frame);
    ApplyBodyMode(rb);
    NewPosePass();
    const WorldPose& w = BodyPose(rb);
    rb.lastPos_ = w.position;
    rb.lastRot_ = w.rotation;
    rb.depth_ = w.depth;
    orderDirty_ = true;
    AddBodyToWorld(rb);
}

void PhysicsWorld::ApplyBodyMode(Rigidbody& rb) {
    btRigidBody& b = *rb.body_;
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.kinematic_) {
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        // Awake until Sync finds it still (see there).
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    } else {
        b.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        float m = std::max(rb.mass_, 1e-4f);
        if (rb.colliders_.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * m);
        else
            b.getCollisionShape()->calculateLocalInertia(m, inertia);
        b.setMassProps(m, inertia);
        b.updateInertiaTensor();
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
        b.setSleepingThresholds(kSleepLinearSpeed, SleepAngularSpeed(*b.getCollisionShape()));
    }
    if (rb.useGravity_)
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(rb.useGravity_ && !rb.kinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    b.setDamping(DampingFor(rb.drag_), DampingFor(rb.angularDrag_));
    b.setFriction(rb.friction_);
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& rb) {
    if (rb.inWorld_ || !rb.body_) return;
    InsertBody(rb);
    rb.inWorld_ = true;
    jointsDirty_ = true;
}

void PhysicsWorld::InsertBody(Rigidbody& rb) {
    btRigidBody& b = *rb.body_;
    int layer = rb.gameObject()->layer & 31;
    rb.layerSeen_ = layer;
    world_->addRigidBody(&b, GroupOf(layer), int(layerMatrix_[layer]));
    if (!rb.useGravity_ || rb.kinematic_) b.setGravity(btVector3(0, 0, 0));
    // Bullet files a massless body as static and asleep; a kinematic one starts awake.
    if (rb.kinematic_) b.forceActivationState(ACTIVE_TAG);
    rb.stillSteps_ = 0;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& rb) {
    if (!rb.inWorld_) return;
    DetachJointsOf(rb);
    world_->removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
}
}  // namespace us
