#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/Rigidbody.h"

extern btScalar gDeactivationTime;

namespace us {
namespace {

PhysicsWorld* current = nullptr;
constexpr float kMaxQueryDistance = 1e5f;

using bt::FromBt;
using bt::ToBt;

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

int LayerOf(const Collider& c) {
    return c.gameObject()->layer & 31;
}
int GroupOf(int layer) {
    return int(1u << (layer & 31));
}

// Query-side filter shared by rays, sweeps and overlaps: triggers on request, the layer of
// the actual collider (a body's children may sit on other layers).
struct QueryFilter {
    int mask;
    bool triggers;
    const btCollisionObject* ignore = nullptr;
    bool Object(const btCollisionObject* obj) const {
        if (obj == ignore) return false;
        if (!triggers && !obj->hasContactResponse()) return false;
        return true;
    }
    Collider* Accept(const btCollisionObject* obj, int childIndex) const {
        Collider* c = PhysicsWorld::ColliderOf(obj, childIndex);
        if (!c) return nullptr;
        if (!(uint32_t(mask) & (1u << LayerOf(*c)))) return nullptr;
        if (!triggers && c->isTrigger) return nullptr;
        return c;
    }
};

int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = filter.Accept(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    QueryFilter filter;
    Collider* collider = nullptr;
};

struct AllRays final : btCollisionWorld::RayResultCallback {
    explicit AllRays(QueryFilter f) : filter(f) {}
    struct Hit {
        float fraction;
        Vec3 normal;
        Collider* collider;
    };
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = filter.Accept(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        for (Hit& h : hits)
            if (h.collider == c) {
                if (r.m_hitFraction < h.fraction) h = {float(r.m_hitFraction), FromBt(n), c};
                return m_closestHitFraction;
            }
        hits.push_back({float(r.m_hitFraction), FromBt(n), c});
        return m_closestHitFraction;
    }
    QueryFilter filter;
    std::vector<Hit> hits;
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f, bool solidOnly)
        : ClosestConvexResultCallback(from, to),
          filter(f),
          dir((to - from).normalized()),
          blockingOnly(solidOnly) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = filter.Accept(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A mover sliding away from a surface it touches is not blocked by it.
        if (blockingOnly && n.dot(dir) > -1e-4f) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    QueryFilter filter;
    btVector3 dir;
    bool blockingOnly;
    Collider* collider = nullptr;
};

struct Overlap final : btCollisionWorld::ContactResultCallback {
    Overlap(QueryFilter f, const btCollisionObject* self, std::vector<Collider*>& o, bool first)
        : filter(f), probe(self), out(o), firstOnly(first) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (firstOnly && found) return false;
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool zeroIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = zeroIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = zeroIsProbe ? index1 : index0;
        if (cp.getDistance() > 0) return 0;
        Collider* c = filter.Accept(other, index);
        if (!c) return 0;
        if (std::find(out.begin() + begin, out.end(), c) == out.end()) out.push_back(c);
        found = true;
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>& out;
    size_t begin = out.size();
    bool firstOnly;
    bool found = false;
};

}  // namespace

// Bullet damps as v *= (1 - d)^dt; the engine's drag divides by (1 + drag * dt) each step.
float PhysicsWorld::DampingFor(float drag) {
    float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    if (drag <= 0) return 0;
    float keep = std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    return std::clamp(1.0f - keep, 0.0f, 1.0f);
}

namespace {

float MotionLow(ConfigurableJointMotion m, float lo) {
    return m == ConfigurableJointMotion::Locked ? 0 : m == ConfigurableJointMotion::Free ? 1 : lo;
}
float MotionHigh(ConfigurableJointMotion m, float hi) {
    return m == ConfigurableJointMotion::Locked ? 0 : m == ConfigurableJointMotion::Free ? -1 : hi;
}

void ApplyLimits(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    float r = math::kDeg2Rad;
    c.setAngularLowerLimit(btVector3(MotionLow(j.angularXMotion, j.lowAngularXLimit * r),
                                     MotionLow(j.angularYMotion, -j.angularYLimit * r),
                                     MotionLow(j.angularZMotion, -j.angularZLimit * r)));
    c.setAngularUpperLimit(btVector3(MotionHigh(j.angularXMotion, j.highAngularXLimit * r),
                                     MotionHigh(j.angularYMotion, j.angularYLimit * r),
                                     MotionHigh(j.angularZMotion, j.angularZLimit * r)));
    c.setLinearLowerLimit(btVector3(MotionLow(j.xMotion, -j.linearLimit),
                                    MotionLow(j.yMotion, -j.linearLimit),
                                    MotionLow(j.zMotion, -j.linearLimit)));
    c.setLinearUpperLimit(btVector3(MotionHigh(j.xMotion, j.linearLimit),
                                    MotionHigh(j.yMotion, j.linearLimit),
                                    MotionHigh(j.zMotion, j.linearLimit)));
}

Vec3 AbsScale(const Transform* t) {
    return glm::abs(t->lossyScale());
}

// A mover's capsule stays upright and ignores scale.
bool IsUpright(const btCollisionObject& o) {
    return o.getUserIndex() == 3;
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      filter_(std::make_unique<LayerFilter>(*this)),
      contacts_(std::make_unique<ContactEvents>()) {
    world_->setGravity(ToBt(gravity_));
    // Static scenery sleeps; only what moves has its bounds refreshed each step.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    gDeactivationTime = kSleepTime;
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), ~0u);
    previous_ = current;
    current = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered lets go of Bullet before the world goes.
    for (ConfigurableJoint* j : joints_) {
        DropJoint(*j);
        j->registered_ = false;
    }
    for (Rigidbody* rb : bodies_) {
        if (rb->inWorld_) world_->removeRigidBody(rb->body_.get());
        rb->inWorld_ = false;
        rb->registered_ = false;
        rb->body_.reset();
        rb->compound_.reset();
        rb->colliders_.clear();
    }
    for (Collider* c : colliders_) {
        DropStandalone(*c);
        c->object_.reset();
        c->shape_.reset();
        c->body_ = nullptr;
        c->registered_ = false;
    }
    world_->getPairCache()->setOverlapFilterCallback(nullptr);
    if (current == this) current = previous_;
}

PhysicsWorld* PhysicsWorld::Current() {
    return current;
}

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_)
        if (rb->body_ && rb->useGravity_ && !rb->kinematic_) {
            rb->body_->setGravity(ToBt(g));
            rb->body_->activate(true);
        }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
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
    auto moving = [](const btCollisionObject& o) {
        int k = o.getUserIndex();
        return k == kBody || k == kMover || (k == kTrigger && o.getUserIndex3() != 0);
    };
    auto dynamic = [](const btCollisionObject& o) {
        return o.getUserIndex() == kBody && !o.isStaticOrKinematicObject();
    };
    if (a.getUserIndex() == kTrigger || b.getUserIndex() == kTrigger) return moving(a) || moving(b);
    return dynamic(a) || dynamic(b);
}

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
    // Colliders below may now belong to this body rather than to the scenery or a parent.
    dirtyColliders_ = colliders_;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    if (!rb.registered_) return;
    RemoveBodyFromWorld(rb);
    rb.registered_ = false;
    std::erase(bodies_, &rb);
    ++linksSerial_;
    rb.parentBody_ = nullptr;
    for (Collider* c : rb.colliders_) {
        c->body_ = nullptr;
        c->solidInBody_ = false;
    }
    rb.colliders_.clear();
    rb.body_.reset();
    rb.compound_.reset();
    dirtyColliders_ = colliders_;
    for (Collider* c : colliders_)
        if (c->body_ == &rb) c->body_ = nullptr;
}

void PhysicsWorld::Readd(Rigidbody& rb) {
    Refile(rb, true);
}

void PhysicsWorld::Refile(Rigidbody& rb, bool modeSwitch) {
    if (!rb.inWorld_) return;
    btRigidBody* b = rb.body_.get();
    world_->removeRigidBody(b);
    NewPosePass();
    const WorldPose& w = BodyPose(rb);
    btTransform pose = ToBt(w.position + w.rotation * rb.comOffset_, w.rotation);
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    ApplyBodyMode(rb);
    if (modeSwitch) {
        // A body handed from animation to the simulation starts at rest.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    InsertBody(rb);
    rb.lastPos_ = w.position;
    rb.lastRot_ = w.rotation;
}

void PhysicsWorld::Add(ConfigurableJoint& j) {
    if (j.registered_) return;
    j.registered_ = true;
    joints_.push_back(&j);
    jointsDirty_ = true;
}

void PhysicsWorld::Remove(ConfigurableJoint& j) {
    if (!j.registered_) return;
    DropJoint(j);
    j.registered_ = false;
    std::erase(joints_, &j);
}

void PhysicsWorld::Rebuild(ConfigurableJoint& j) {
    DropJoint(j);
    jointsDirty_ = true;
    Flush();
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
        b.forceActivationState(DISABLE_DEACTIVATION);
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
        b.setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    }
    if (rb.useGravity_)
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(rb.useGravity_ && !rb.kinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    b.setDamping(DampingFor(rb.drag_), DampingFor(rb.angularDrag_));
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
    if (rb.kinematic_) b.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& rb) {
    if (!rb.inWorld_) return;
    DetachJointsOf(rb);
    world_->removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
}

void PhysicsWorld::DetachJointsOf(Rigidbody& rb) {
    for (ConfigurableJoint* j : joints_)
        if (j->constraint_ && (j->bodyA_ == &rb || j->bodyB_ == &rb)) {
            DropJoint(*j);
            jointsDirty_ = true;
        }
}

void PhysicsWorld::DropJoint(ConfigurableJoint& j) {
    if (j.constraint_) world_->removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    j.bodyA_ = j.bodyB_ = nullptr;
}

void PhysicsWorld::BuildJoint(ConfigurableJoint& j) {
    if (j.constraint_ || j.broken_) return;
    Rigidbody* a = j.GetComponent<Rigidbody>();
    if (!a || !a->inWorld_) return;
    Rigidbody* b = j.connectedBody.get();
    if (b && !b->inWorld_) return;
    if (b == a) b = nullptr;

    Transform* ta = j.transform();
    Vec3 anchorWorld = ta->TransformPoint(j.anchor);
    Vec3 x = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : Vec3(1, 0, 0);
    Vec3 y = j.secondaryAxis - x * glm::dot(j.secondaryAxis, x);
    y = glm::length(y) > 1e-6f ? glm::normalize(y)
                               : glm::normalize(glm::cross(x, Vec3(0, 0, 1)) + Vec3(0, 1e-3f, 0));
    Vec3 z = glm::cross(x, y);
    glm::mat3 basis(x, y, z);
    Quat jointRot = ta->rotation() * glm::quat_cast(basis);
    btTransform jointWorld = ToBt(anchorWorld, jointRot);

    Vec3 anchorB = anchorWorld;
    if (!j.autoConfigureConnectedAnchor)
        anchorB = b ? b->transform()->TransformPoint(j.connectedAnchor) : j.connectedAnchor;
    btTransform jointWorldB = ToBt(anchorB, jointRot);

    btTransform frameA = a->body_->getWorldTransform().inverse() * jointWorld;
    btTransform frameB = b ? b->body_->getWorldTransform().inverse() * jointWorldB : jointWorldB;
    btRigidBody& bodyB = b ? *b->body_ : btTypedConstraint::getFixedBody();
    j.constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body_, bodyB, frameA, frameB);
    ApplyLimits(*j.constraint_, j);
    if (!j.feedback_) j.feedback_ = std::make_unique<btJointFeedback>();
    *j.feedback_ = btJointFeedback();
    j.constraint_->setJointFeedback(j.feedback_.get());
    j.constraint_->enableFeedback(true);
    world_->addConstraint(j.constraint_.get(), !j.enableCollision);
    j.bodyA_ = a;
    j.bodyB_ = b;
    a->body_->activate(true);
    if (b) b->body_->activate(true);
}

void PhysicsWorld::RefileAll() {
    refile_ = false;
    for (Collider* c : colliders_)
        if (c->object_ && c->object_->getBroadphaseHandle()) {
            world_->removeCollisionObject(c->object_.get());
            int layer = LayerOf(*c);
            world_->addCollisionObject(c->object_.get(), GroupOf(layer), int(layerMatrix_[layer]));
        }
    for (Rigidbody* rb : bodies_)
        if (rb->inWorld_) Refile(*rb, false);
}

void PhysicsWorld::Flush() {
    if (refile_) RefileAll();
    if (!dirtyColliders_.empty()) ResolveColliders();
    if (bodiesDirty_) {
        bodiesDirty_ = false;
        for (Rigidbody* rb : bodies_)
            if (rb->dirty_) BuildBody(*rb);
    }
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (ConfigurableJoint* j : joints_) {
            BuildJoint(*j);
            if (!j->constraint_ && !j->broken_) jointsDirty_ = true;
        }
    }
}

// ---- stepping ----

void PhysicsWorld::SyncFromTransforms() {
    for (Collider* c : colliders_) {
        int layer = LayerOf(*c);
        if (c->isTrigger != c->triggerSeen_ || layer != c->layerSeen_) {
            dirtyColliders_.push_back(c);
            continue;
        }
        if (!c->object_ || !c->object_->getBroadphaseHandle()) continue;
        Transform* t = c->transform();
        Vec3 p = t->position();
        Quat r = t->rotation();
        if (p == c->lastPos_ && r == c->lastRot_) continue;
        c->lastPos_ = p;
        c->lastRot_ = r;
        if (IsUpright(*c->object_))
            c->object_->setWorldTransform(ToBt(p + c->center, math::Identity()));
        else
            c->object_->setWorldTransform(ToBt(p + r * (AbsScale(t) * c->center), r));
        world_->updateSingleAabb(c->object_.get());
    }
    NewPosePass();
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_) continue;
        if ((rb->gameObject()->layer & 31) != rb->layerSeen_) Refile(*rb, false);
        const WorldPose& w = BodyPose(*rb);
        if (w.depth != rb->depth_) {
            rb->depth_ = w.depth;
            orderDirty_ = true;
        }
        Vec3 p = w.position;
        Quat r = w.rotation;
        btRigidBody& b = *rb->body_;
        if (rb->kinematic_) {
            // Bullet derives the kinematic velocity from the previous pose to this one.
            b.setWorldTransform(ToBt(p + r * rb->comOffset_, r));
        } else if (p != rb->lastPos_ || r != rb->lastRot_) {
            btTransform pose = ToBt(p + r * rb->comOffset_, r);
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
            b.activate(true);
            world_->updateSingleAabb(&b);
            rb->lastPos_ = p;
            rb->lastRot_ = r;
        }
    }
    if (!dirtyColliders_.empty()) Flush();
}

void PhysicsWorld::WriteBack() {
    // Parents before children: a child's new local pose is taken against its parent's new one.
    // Depths are those Sync found this step.
    if (orderDirty_) {
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const Rigidbody* x, const Rigidbody* y) { return x->depth_ < y->depth_; });
        orderDirty_ = false;
    }
    NewPosePass();
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_ || rb->kinematic_) continue;
        btRigidBody& b = *rb->body_;
        if (!b.isActive()) continue;
        btVector3 w = b.getAngularVelocity();
        float len = w.length();
        if (len > rb->maxAngularVelocity_ && len > 0)
            b.setAngularVelocity(w * (rb->maxAngularVelocity_ / len));
        const btTransform& f = b.getWorldTransform();
        Quat r = FromBt(f.getRotation());
        Vec3 p = FromBt(f.getOrigin()) - r * rb->comOffset_;
        Transform* t = rb->transform();
        WorldPose parent = ParentPose(*rb);
        if (std::abs(glm::determinant(parent.linear)) > 1e-12f) {
            t->SetLocalPosition(glm::inverse(parent.linear) * (p - parent.position));
            t->SetLocalRotation(glm::inverse(parent.rotation) * r);
        } else {
            t->SetPositionAndRotation(p, r);
        }
        rb->poseSerial_ = 0;
        const WorldPose& written = BodyPose(*rb);
        rb->lastPos_ = written.position;
        rb->lastRot_ = written.rotation;
    }
}

const WorldPose& PhysicsWorld::BodyPose(Rigidbody& rb) {
    if (rb.poseSerial_ != poseSerial_) {
        rb.pose_ = ComposePose(ParentPose(rb), *rb.transform());
        rb.poseSerial_ = poseSerial_;
    }
    return rb.pose_;
}

WorldPose PhysicsWorld::ParentPose(Rigidbody& rb) {
    const Transform* parent = rb.transform()->parent();
    if (!parent) return WorldPose{};
    if (parent != rb.parentSeen_ || rb.linksSeen_ != linksSerial_) {
        rb.parentSeen_ = parent;
        rb.linksSeen_ = linksSerial_;
        Rigidbody* above = parent->gameObject()->GetComponent<Rigidbody>();
        rb.parentBody_ = above && above->registered_ && above != &rb ? above : nullptr;
    }
    return rb.parentBody_ ? BodyPose(*rb.parentBody_) : WorldPoseOf(*parent);
}

void PhysicsWorld::CheckJointBreaks() {
    std::vector<std::pair<Ref<ConfigurableJoint>, float>> broken;
    for (ConfigurableJoint* j : joints_) {
        constexpr float kNever = std::numeric_limits<float>::infinity();
        if (!j->constraint_ || (j->breakForce == kNever && j->breakTorque == kNever)) continue;
        Vec3 f = j->currentForce();
        Vec3 tq = j->currentTorque();
        float fl = glm::length(f), tl = glm::length(tq);
        if (fl > j->breakForce || tl > j->breakTorque) {
            DropJoint(*j);
            j->broken_ = true;
            broken.push_back({j, fl});
        }
    }
    for (auto& [ref, force] : broken)
        if (ConfigurableJoint* j = ref.get()) {
            j->gameObject()->SendMessage("OnJointBreak", force, SendMessageOptions::DontRequireReceiver);
            Destroy(j);
        }
}

void PhysicsWorld::FixedStep(float dt) {
    Flush();
    SyncFromTransforms();
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    CheckJointBreaks();
    for (size_t i = 0; i < movers_.size(); ++i)
        movers_[i]->Fall(dt, gravity_);
    contacts_->Process(*dispatcher_);
}

void PhysicsWorld::EndFrame() {
    float dt = Time::deltaTime();
    for (CharacterMover* m : movers_)
        m->EndFrame(dt);
}

// ---- queries ----

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int mask, bool triggers,
                           RaycastHit* hit) {
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    Flush();
    Vec3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    ClosestRay cb(from, to, {mask, triggers});
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        hit->distance = float(cb.m_closestHitFraction) * dist;
        hit->collider = cb.collider;
    }
    return true;
}

void PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int mask, bool triggers,
                              std::vector<RaycastHit>& out) {
    out.clear();
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0)) return;
    Flush();
    Vec3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    AllRays cb({mask, triggers});
    world_->rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const AllRays::Hit& a, const AllRays::Hit& b) { return a.fraction < b.fraction; });
    for (const AllRays::Hit& h : cb.hits) {
        RaycastHit r;
        r.distance = h.fraction * dist;
        r.point = origin + dir * r.distance;
        r.normal = glm::length(h.normal) > 0 ? glm::normalize(h.normal) : h.normal;
        r.collider = h.collider;
        out.push_back(r);
    }
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, int mask, bool triggers,
                                 std::vector<Collider*>& out, bool firstOnly) {
    if (!(radius >= 0)) return;
    Flush();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(center, math::Identity()));
    Overlap cb({mask, triggers, &probe}, &probe, out, firstOnly);
    world_->contactTest(&probe, cb);
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, int mask,
                              bool triggers, RaycastHit* hit) {
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0) || !(radius > 0)) return false;
    Flush();
    Vec3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    ClosestSweep cb(from, to, {mask, triggers}, false);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    world_->convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        hit->distance = float(cb.m_closestHitFraction) * dist;
        hit->collider = cb.collider;
    }
    return true;
}

PhysicsWorld::SweepResult PhysicsWorld::SweepConvex(const btConvexShape& shape, Vec3 from, Vec3 to, int mask,
                                                    const btCollisionObject* ignore) {
    SweepResult r;
    if (glm::length(to - from) < 1e-7f) return r;
    btVector3 f = ToBt(from), t = ToBt(to);
    ClosestSweep cb(f, t, {mask, false, ignore}, true);
    btTransform a(btQuaternion::getIdentity(), f), b(btQuaternion::getIdentity(), t);
    world_->convexSweepTest(&shape, a, b, cb);
    if (!cb.hasHit()) return r;
    r.hit = true;
    r.fraction = float(cb.m_closestHitFraction);
    r.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    r.point = FromBt(cb.m_hitPointWorld);
    return r;
}

std::vector<Collider*> PhysicsWorld::StaticColliders() {
    Flush();
    std::vector<Collider*> out;
    for (Collider* c : colliders_)
        if (!c->body_ && !c->isTrigger && !c->IsMover()) out.push_back(c);
    return out;
}

}  // namespace us
