// Joints: built once both bodies are in the world, dropped with either, broken above their limits.
#include "engine/physics/PhysicsWorld.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <limits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MessageNames.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

namespace us {

using bt::ToBt;

namespace {

// Builds a Bullet six-axis constraint for each joint, opens and closes its angular limits as it
// moves, and breaks it under load. Add only lists the joint and sets jointsDirty_; BuildJoint does
// the work once the bodies it needs are in the world, and skips a joint that is already built or
// broken. DropJoint is the shared way down for Remove, Rebuild, DetachJointsOf and
// CheckJointBreaks. A dropped joint stays in joints_ until Remove, so it can be built again unless
// it broke.
float MotionLow(ConfigurableJointMotion m, float lo) {
    return m == ConfigurableJointMotion::Locked ? 0 : m == ConfigurableJointMotion::Free ? 1 : lo;
}
// Bullet reads a low limit above the high one as a free axis, hence 1 and -1; a locked axis gets 0
// and 0.
float MotionHigh(ConfigurableJointMotion m, float hi) {
    return m == ConfigurableJointMotion::Locked ? 0 : m == ConfigurableJointMotion::Free ? -1 : hi;
}

// The range of limited angular axis `i`, in radians.
float LimitLow(const ConfigurableJoint& j, int i) {
    return math::kDeg2Rad * (i == 0 ? j.lowAngularXLimit : i == 1 ? -j.angularYLimit : -j.angularZLimit);
}
float LimitHigh(const ConfigurableJoint& j, int i) {
    return math::kDeg2Rad * (i == 0 ? j.highAngularXLimit : i == 1 ? j.angularYLimit : j.angularZLimit);
}

ConfigurableJointMotion AngularMotion(const ConfigurableJoint& j, int i) {
    return i == 0 ? j.angularXMotion : i == 1 ? j.angularYMotion : j.angularZMotion;
}

void ApplyLimits(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    btVector3 lo, hi;
    for (int i = 0; i < 3; ++i) {
        lo[i] = MotionLow(AngularMotion(j, i), LimitLow(j, i));
        hi[i] = MotionHigh(AngularMotion(j, i), LimitHigh(j, i));
    }
    c.setAngularLowerLimit(lo);
    c.setAngularUpperLimit(hi);
    c.setLinearLowerLimit(btVector3(MotionLow(j.xMotion, -j.linearLimit),
                                    MotionLow(j.yMotion, -j.linearLimit),
                                    MotionLow(j.zMotion, -j.linearLimit)));
    c.setLinearUpperLimit(btVector3(MotionHigh(j.xMotion, j.linearLimit),
                                    MotionHigh(j.yMotion, j.linearLimit),
                                    MotionHigh(j.zMotion, j.linearLimit)));
}

// A limited axis far from both of its limits is left out of the step. Bullet solves every
// limited axis as two rows, whether near its limits or not: a rag doll's fifteen joints are
// 135 rows, each solved ten times a step. A limit can only act on an axis that could reach it
// within the step: one nearer than a margin plus the joint's relative spin over the step,
// with half as much again to spare.
constexpr float kLimitMargin = 0.1f;         // radians, about 6 degrees
// At 2 rad/s and a step of 0.02 s the reach is 0.1 + 2 × 0.02 × 1.5 = 0.16 rad, so an axis limited
// to ±0.5 has its limits engaged once its angle passes 0.34 either way.
constexpr float kLimitReachPerSpeed = 1.5f;  // steps of spin

void EngageNearLimits(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j, float dt) {
    // getAngle returns what calculateTransforms last stored, so without this call the test would
    // use the angles of an earlier pose.
    c.calculateTransforms();
    btVector3 spin = c.getRigidBodyB().getAngularVelocity() - c.getRigidBodyA().getAngularVelocity();
    float reach = kLimitMargin + spin.length() * dt * kLimitReachPerSpeed;
    for (int i = 0; i < 3; ++i) {
        if (AngularMotion(j, i) != ConfigurableJointMotion::Limited) continue;
        float angle = c.getAngle(i), lo = LimitLow(j, i), hi = LimitHigh(j, i);
        bool near = angle - lo < reach || hi - angle < reach;
        btRotationalLimitMotor2& limit = *c.getRotationalLimitMotor(i);
        // As the constraint's own setters store them.
        limit.m_loLimit = near ? btNormalizeAngle(lo) : MotionLow(ConfigurableJointMotion::Free, 0);
        limit.m_hiLimit = near ? btNormalizeAngle(hi) : MotionHigh(ConfigurableJointMotion::Free, 0);
    }
}

}  // namespace

void PhysicsWorld::EngageJointLimits(float dt) {
    // A joint with no awake dynamic side keeps the limits it last had. Bullet's fixed body is
    // static, so a joint to the world depends on its other body alone.
    auto awake = [](const btRigidBody& b) { return !b.isStaticOrKinematicObject() && b.isActive(); };
    auto limited = [](const ConfigurableJoint& j) {
        return AngularMotion(j, 0) == ConfigurableJointMotion::Limited ||
               AngularMotion(j, 1) == ConfigurableJointMotion::Limited ||
               AngularMotion(j, 2) == ConfigurableJointMotion::Limited;
    };
    for (ConfigurableJoint* j : joints_)
        if (j->constraint_ && limited(*j) &&
            (awake(j->constraint_->getRigidBodyA()) || awake(j->constraint_->getRigidBodyB())))
            EngageNearLimits(*j->constraint_, *j, dt);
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

void PhysicsWorld::DetachJointsOf(Rigidbody& rb) {
    for (ConfigurableJoint* j : joints_)
        if (j->constraint_ && (j->bodyA_ == &rb || j->bodyB_ == &rb)) {
            DropJoint(*j);
            jointsDirty_ = true;
        }
}

void PhysicsWorld::DropJoint(ConfigurableJoint& j) {
    // The world holds a bare pointer, so the constraint has to leave it before it is freed.
    if (j.constraint_) world_->removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    j.bodyA_ = j.bodyB_ = nullptr;
}

void PhysicsWorld::BuildJoint(ConfigurableJoint& j) {
    if (j.constraint_ || j.broken_) return;
    Rigidbody* a = j.GetComponent<Rigidbody>();
    if (!a || !a->inWorld_) return;
    Rigidbody* b = j.connectedBody.get();
    // A connected body that is not in the world yet makes the joint wait; having none at all ties
    // the joint to the world instead.
    if (b && !b->inWorld_) return;
    if (b == a) b = nullptr;

    Transform* ta = j.transform();
    Vec3 anchorWorld = ta->TransformPoint(j.anchor);
    Vec3 x = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : Vec3(1, 0, 0);
    // Removing the part of the secondary axis that lies along x makes y perpendicular: x (1,0,0)
    // with secondary (1,1,0) leaves (0,1,0).
    Vec3 y = j.secondaryAxis - x * glm::dot(j.secondaryAxis, x);
    // With parallel axes nothing is left, so y comes from a cross product with Z; the small Y
    // offset keeps the length above zero when x is Z itself.
    y = glm::length(y) > 1e-6f ? glm::normalize(y)
                               : glm::normalize(glm::cross(x, Vec3(0, 0, 1)) + Vec3(0, 1e-3f, 0));
    Vec3 z = glm::cross(x, y);
    glm::mat3 basis(x, y, z);
    Quat jointRot = ta->rotation() * glm::quat_cast(basis);
    btTransform jointWorld = ToBt(anchorWorld, jointRot);

    // With the automatic anchor both frames start at the same point. Otherwise connectedAnchor is
    // local to b, or a world position when there is no b.
    Vec3 anchorB = anchorWorld;
    if (!j.autoConfigureConnectedAnchor)
        anchorB = b ? b->transform()->TransformPoint(j.connectedAnchor) : j.connectedAnchor;
    btTransform jointWorldB = ToBt(anchorB, jointRot);

    // Bullet's body transform sits at the centre of mass, so the frames are taken relative to that
    // and not to the object's transform. Both use jointRot, so the joint's angles are measured
    // from the pose it is built in.
    btTransform frameA = a->body_->getWorldTransform().inverse() * jointWorld;
    btTransform frameB = b ? b->body_->getWorldTransform().inverse() * jointWorldB : jointWorldB;
    btRigidBody& bodyB = b ? *b->body_ : btTypedConstraint::getFixedBody();
    j.constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body_, bodyB, frameA, frameB);
    ApplyLimits(*j.constraint_, j);
    if (!j.feedback_) j.feedback_ = std::make_unique<btJointFeedback>();
    *j.feedback_ = btJointFeedback();
    j.constraint_->setJointFeedback(j.feedback_.get());
    j.constraint_->enableFeedback(true);
    // The second argument disables collisions between the linked bodies, hence the negation.
    world_->addConstraint(j.constraint_.get(), !j.enableCollision);
    j.bodyA_ = a;
    j.bodyB_ = b;
    a->body_->activate(true);
    if (b) b->body_->activate(true);
}

void PhysicsWorld::CheckJointBreaks() {
    // Messages wait until the loop is over, as a receiver may add or remove joints and so disturb
    // joints_. The weak handles catch a joint destroyed by an earlier message.
    std::vector<std::pair<Ref<ConfigurableJoint>, float>> broken;
    for (ConfigurableJoint* j : joints_) {
        constexpr float kNever = std::numeric_limits<float>::infinity();
        if (!j->constraint_ || (j->breakForce == kNever && j->breakTorque == kNever)) continue;
        Vec3 f = j->currentForce();
        Vec3 tq = j->currentTorque();
        float fl = glm::length(f), tl = glm::length(tq);
        // Either limit breaks the joint, but the message carries the force: with limits of 100 and
        // 10, a force of 20 and a torque of 12 break it and send 20.
        if (fl > j->breakForce || tl > j->breakTorque) {
            DropJoint(*j);
            j->broken_ = true;
            broken.push_back({j, fl});
        }
    }
    for (auto& [ref, force] : broken)
        if (ConfigurableJoint* j = ref.get()) {
            j->gameObject()->SendMessage(msg::kOnJointBreak, force, SendMessageOptions::DontRequireReceiver);
            Destroy(j);
        }
}
}  // namespace us
