/*
 * Connects a joint component to the physics world and reports the load it carries. The world owns
 * the building: enabling and disabling register and remove the joint, and the setters ask for a
 * rebuild. The force and torque come from Bullet's feedback record and are zero while no
 * constraint exists.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace us {

ConfigurableJoint::ConfigurableJoint() = default;
ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(*this);
}

void ConfigurableJoint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Remove(*this);
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody = body;
    // Before registration the new value is just stored, and the build that follows enabling picks
    // it up.
    if (registered_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Rebuild(*this);
}

void ConfigurableJoint::SetAngularMotion(ConfigurableJointMotion x, ConfigurableJointMotion y,
                                         ConfigurableJointMotion z) {
    angularXMotion = x;
    angularYMotion = y;
    angularZMotion = z;
    if (registered_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Rebuild(*this);
}

Vec3 ConfigurableJoint::currentForce() const {
    if (!constraint_ || !feedback_) return Vec3(0);
    return bt::FromBt(feedback_->m_appliedForceBodyA);
}

Vec3 ConfigurableJoint::currentTorque() const {
    if (!constraint_ || !feedback_ || !bodyA_) return Vec3(0);
    // Bullet reports the torque about body A's centre of mass, which includes the moment of
    // the joint's force; the joint's own torque is taken about its anchor.
    btVector3 pivot = constraint_->getCalculatedTransformA().getOrigin();
    btVector3 r = pivot - constraint_->getRigidBodyA().getWorldTransform().getOrigin();
    // With the anchor 1 m along x from the centre of mass and a force of 10 N along y, r x F is 10
    // Nm about z; a reported torque of 10 Nm there leaves 0 for the joint itself.
    return bt::FromBt(feedback_->m_appliedTorqueBodyA - r.cross(feedback_->m_appliedForceBodyA));
}

}  // namespace us
