#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SolverRows.h"

extern btScalar gDeactivationTime;

namespace us {
namespace {

PhysicsWorld* current = nullptr;

}  // namespace

using bt::FromBt;
using bt::ToBt;
using world_detail::AbsScale;
using world_detail::GroupOf;
using world_detail::IsUpright;
using world_detail::LayerOf;

// Bullet damps as v *= (1 - d)^dt; the engine's drag divides by (1 + drag * dt) each step.
float PhysicsWorld::DampingFor(float drag) {
    float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    if (drag <= 0) return 0;
    float keep = std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    return std::clamp(1.0f - keep, 0.0f, 1.0f);
}

PhysicsWorld::PhysicsWorld()
    : config_(world_detail::MakeCollisionConfiguration()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(solver_rows::MakeSolver()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      filter_(world_detail::MakePairFilter(*this)),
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
        bool trigger = c->object_->getUserIndex() == kTrigger;
        if (p == c->lastPos_ && r == c->lastRot_) {
            // A trigger at rest sleeps as a still kinematic body does: its pairs with what
            // sleeps too keep their contacts (and so their stays) without being tested again,
            // and whatever moves is awake and still tested against it.
            if (trigger && c->stillSteps_ < 2 && ++c->stillSteps_ == 2)
                c->object_->forceActivationState(ISLAND_SLEEPING);
            continue;
        }
        if (trigger && c->stillSteps_ == 2) c->object_->forceActivationState(DISABLE_DEACTIVATION);
        c->stillSteps_ = 0;
        c->lastPos_ = p;
        c->lastRot_ = r;
        if (IsUpright(*c->object_))
            c->object_->setWorldTransform(ToBt(p + c->center, math::Identity()));
        else
            c->object_->setWorldTransform(ToBt(p + r * (AbsScale(t) * c->center), r));
        world_->updateSingleAabb(c->object_.get());
        if (c->IsMover()) static_cast<CharacterMover*>(c)->Wake();
    }
    NewPosePass();
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_) continue;
        if ((rb->gameObject()->layer & 31) != rb->layerSeen_) Refile(*rb);
        const WorldPose& w = BodyPose(*rb);
        if (w.depth != rb->depth_) {
            rb->depth_ = w.depth;
            orderDirty_ = true;
        }
        Vec3 p = w.position;
        Quat r = w.rotation;
        btRigidBody& b = *rb->body_;
        if (rb->kinematic_) {
            if (p == rb->lastPos_ && r == rb->lastRot_) {
                // Still: left alone, and put to sleep once a still step has brought its derived
                // velocity to rest. Bullet never puts a kinematic body to sleep itself, and an
                // awake one wakes whatever it touches each step; a frozen corpse so costs
                // nothing and lets the bodies lying on it sleep.
                if (rb->stillSteps_ < 2 && ++rb->stillSteps_ == 2) {
                    b.setLinearVelocity(btVector3(0, 0, 0));
                    b.setAngularVelocity(btVector3(0, 0, 0));
                    b.setActivationState(ISLAND_SLEEPING);
                }
                continue;
            }
            // What rested on a sleeping one is woken before it moves away (a move beyond
            // Bullet's contact threshold would drop the contacts that could wake it).
            if (rb->stillSteps_ == 2) WakeTouching(b);
            // Bullet derives the kinematic velocity from the previous pose to this one.
            b.setWorldTransform(ToBt(p + r * rb->comOffset_, r));
            b.activate(true);
            rb->stillSteps_ = 0;
            rb->lastPos_ = p;
            rb->lastRot_ = r;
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

void PhysicsWorld::WakeTouching(const btCollisionObject& o) {
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        if (m->getBody0() == &o)
            m->getBody1()->activate();
        else if (m->getBody1() == &o)
            m->getBody0()->activate();
    }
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

void PhysicsWorld::CapSpins(float dt) {
    // A push far off a body's centre (a blast tens of metres away) turns into a torque that
    // would spin it thousands of times a second within the step, tearing its joints apart
    // before WriteBack caps it; the torque of the step is taken into the spin here, capped.
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_ || rb->kinematic_) continue;
        btRigidBody& b = *rb->body_;
        if (!b.isActive()) continue;
        btVector3 w = b.getAngularVelocity() + b.getInvInertiaTensorWorld() * b.getTotalTorque() * dt;
        float len = w.length();
        if (len <= rb->maxAngularVelocity_) continue;
        btVector3 force = b.getTotalForce();
        b.clearForces();
        b.applyCentralForce(force);
        b.setAngularVelocity(w * (rb->maxAngularVelocity_ / len));
    }
}

namespace {

LocalPose LocalOf(const Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

bool SameBits(const LocalPose& a, const LocalPose& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

const WorldPose& PhysicsWorld::BodyPose(Rigidbody& rb) {
    if (rb.poseSerial_ == poseSerial_) return rb.pose_;
    rb.poseSerial_ = poseSerial_;
    const Transform& t = *rb.transform();
    CheckLinks(rb);
    uint32_t above = rb.parentBody_ ? (BodyPose(*rb.parentBody_), rb.parentBody_->poseCount_) : 0;
    // The same inputs, to the bit, compose the same pose: a bone that has not moved since is
    // left as it was.
    bool same = rb.poseCount_ != 0 && above == rb.aboveCountSeen_ &&
                rb.posedFrom_.size() == rb.between_.size() + 1 && SameBits(rb.posedFrom_[0], LocalOf(t));
    for (size_t i = 0; same && i < rb.between_.size(); ++i)
        same = SameBits(rb.posedFrom_[i + 1], LocalOf(*rb.between_[i]));
    if (same) return rb.pose_;
    rb.pose_ = ComposePose(ComposeAbove(rb), t);
    rb.poseCount_ = rb.poseCount_ + 1 ? rb.poseCount_ + 1 : 1;
    rb.aboveCountSeen_ = above;
    rb.posedFrom_.clear();
    rb.posedFrom_.push_back(LocalOf(t));
    for (const Transform* link : rb.between_)
        rb.posedFrom_.push_back(LocalOf(*link));
    return rb.pose_;
}

void PhysicsWorld::CheckLinks(Rigidbody& rb) {
    const Transform* parent = rb.transform()->parent();
    auto chainHolds = [&] {
        if (rb.linksSeen_ != linksSerial_) return false;
        const Transform* t = parent;
        for (const Transform* link : rb.between_) {
            if (t != link) return false;
            t = t->parent();
        }
        return t == (rb.parentBody_ ? rb.parentBody_->transform() : nullptr);
    };
    if (chainHolds()) return;
    rb.linksSeen_ = linksSerial_;
    rb.between_.clear();
    rb.posedFrom_.clear();
    rb.parentBody_ = nullptr;
    for (const Transform* t = parent; t; t = t->parent()) {
        Rigidbody* above = t->gameObject()->GetComponent<Rigidbody>();
        if (above && above->registered_ && above != &rb) {
            rb.parentBody_ = above;
            break;
        }
        rb.between_.push_back(t);
    }
}

WorldPose PhysicsWorld::ComposeAbove(Rigidbody& rb) {
    // Composed from the top down, as WorldPoseOf would: the same pose to the last bit.
    WorldPose w = rb.parentBody_ ? BodyPose(*rb.parentBody_) : WorldPose{};
    for (size_t i = rb.between_.size(); i-- > 0;)
        w = ComposePose(w, *rb.between_[i]);
    return w;
}

WorldPose PhysicsWorld::ParentPose(Rigidbody& rb) {
    CheckLinks(rb);
    return ComposeAbove(rb);
}

void PhysicsWorld::FixedStep(float dt) {
    Flush();
    SyncFromTransforms();
    CapSpins(dt);
    EngageJointLimits(dt);
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    CheckJointBreaks();
    for (size_t i = 0; i < movers_.size(); ++i)
        movers_[i]->Fall(dt, gravity_);
    for (CharacterMover* m : movers_)
        m->RestIfStill();
    contacts_->Process(*dispatcher_);
}

void PhysicsWorld::EndFrame() {
    float dt = Time::deltaTime();
    for (CharacterMover* m : movers_)
        m->EndFrame(dt);
}

}  // namespace us
