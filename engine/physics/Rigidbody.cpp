/*
 * Stores a body's settings and passes them, along with velocities and pushes, to Bullet. The
 * setters for settings write their member first, so a value given before the body is built is not
 * lost. Live() guards the use of body_: it has the world flush when a registered body is not in it
 * yet, and is false if there is still none. Setting velocities and adding forces does nothing to a
 * kinematic body, and wakes a dynamic one, because Bullet does not move a body that sleeps.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace us {

using bt::FromBt;
using bt::ToBt;

Rigidbody::Rigidbody() = default;
// Defined here because the header only forward-declares the Bullet types its unique_ptr members
// own, and deleting them needs the full types.
Rigidbody::~Rigidbody() = default;

bool Rigidbody::Live() const {
    // A body enabled this frame is built on first use.
    if (registered_ && !inWorld_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Flush();
    return inWorld_ && body_;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Remove(*this);
}

void Rigidbody::SetMass(float m) {
    // Bullet takes a mass of 0 as static, so the floor keeps a dynamic body dynamic.
    mass_ = std::max(m, 1e-4f);
    if (Live())
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ApplySettings(*this);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (!registered_) return;
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        // Pending work goes first, so that SwitchMode does not act on a body still waiting to be
        // built.
        w->Flush();
        w->SwitchMode(*this);
    }
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (!Live()) return;
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        // The flag keeps the world from handing its gravity to the body again; it does not clear
        // the gravity already stored, which setGravity below replaces.
        if (on)
            body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(on && !kinematic_ ? ToBt(w->gravity()) : btVector3(0, 0, 0));
        body_->activate(true);
    }
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(d, 0.0f);
    ApplyDamping();
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    ApplyDamping();
}

void Rigidbody::ApplyDamping() {
    if (Live()) body_->setDamping(PhysicsWorld::DampingFor(drag_), PhysicsWorld::DampingFor(angularDrag_));
}

void Rigidbody::SetFriction(float f) {
    friction_ = std::max(f, 0.0f);
    if (Live()) body_->setFriction(friction_);
}

void Rigidbody::SetCollisionGroup(int group) {
    if (collisionGroup_ == group) return;
    // Bullet filters a pair when it creates it, so the new number alone would not drop pairs that
    // already exist.
    collisionGroup_ = group;
    if (Live())
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Refresh(*this);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::max(w, 0.0f);
}

Vec3 Rigidbody::velocity() const {
    return Live() ? FromBt(body_->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!Live() || kinematic_) return;
    body_->setLinearVelocity(ToBt(v));
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return Live() ? FromBt(body_->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!Live() || kinematic_) return;
    body_->setAngularVelocity(ToBt(w));
    body_->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (Live()) return FromBt(body_->getWorldTransform().getOrigin());
    return transform()->position() + transform()->rotation() * comOffset_;
}

// Read from the transform and not from body_, whose origin is the centre of mass and may lie away
// from the object's.
Vec3 Rigidbody::position() const {
    return transform()->position();
}
Quat Rigidbody::rotation() const {
    return transform()->rotation();
}

bool Rigidbody::IsSleeping() const {
    if (!Live() || kinematic_) return false;
    return body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (Live() && !kinematic_) body_->activate(true);
}

void Rigidbody::Sleep() {
    if (!Live() || kinematic_) return;
    // Both velocities are cleared so that the body does not resume its old motion when it wakes.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Flush();
    if (!Live() || kinematic_) return;
    float m = mass_;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying by it cancels out: at mass 2 an
            // acceleration of 5 becomes a force of 10 and gives 5 again.
            body_->applyCentralForce(f * m);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * m);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Flush();
    if (!Live() || kinematic_) return;
    float m = mass_;
    btVector3 f = ToBt(force);
    // Bullet expects the offset from the centre of mass in world axes; its cross product with the
    // push gives the spin.
    btVector3 rel = ToBt(point) - body_->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * m, rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(f * m, rel);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Flush();
    if (!Live() || kinematic_) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Inertia plays the part of mass here: inverting the inverse world tensor gives it
            // back, so the torque yields the requested angular acceleration whatever the shape.
            body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->applyTorqueImpulse(body_->getInvInertiaTensorWorld().inverse() * t);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Flush();
    if (!Live() || kinematic_) return;
    Vec3 com = worldCenterOfMass();
    float d = glm::length(com - center);
    if (radius > 0 && d > radius) return;
    // With force 100 and radius 10, a centre of mass 4 away gets 60.
    float falloff = radius > 0 ? 1.0f - d / radius : 1.0f;
    // Only the direction uses the lowered centre: from (0,0,0) with a modifier of 4, a body at
    // (3,0,0) is pushed along (0.6, 0.8, 0).
    Vec3 dir = com - (center - Vec3(0, upwardsModifier, 0));
    float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    AddForce(dir * (force * falloff), mode);
}

}  // namespace us
