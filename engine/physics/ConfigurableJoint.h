#pragma once
// A joint between the body on this object and `connectedBody` (or the world when empty).
// Each angular axis is free, limited or locked; linear axes are locked unless set free.
// Above `breakForce` or `breakTorque` the joint breaks: it is removed, the object gets the
// named message "OnJointBreak" with the force that broke it, and the component is destroyed.
#include <limits>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace us {

class Rigidbody;

enum class ConfigurableJointMotion { Locked, Limited, Free };

class ConfigurableJoint final : public Component {
public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    // Designer values, read when the joint is built (on enable and on reconnection).
    Ref<Rigidbody> connectedBody;
    // In this object's local space.
    Vec3 anchor{0, 0, 0};
    // The joint's x (twist) and y axes in local space; z is their cross product.
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};
    // When false, `connectedAnchor` (in the connected body's local space, or world space
    // without one) is where the anchor is held; else the anchor's place at build time.
    bool autoConfigureConnectedAnchor = true;
    Vec3 connectedAnchor{0, 0, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    // Degrees, from the pose at build time.
    float lowAngularXLimit = -45;
    float highAngularXLimit = 45;
    float angularYLimit = 45;
    float angularZLimit = 45;
    // Half range of a limited linear axis, metres.
    float linearLimit = 0;
    bool enableCollision = false;
    // Newtons and newton-metres; read every step.
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();

    // Rebuilds the joint against another body (null: the world), from the present poses.
    void SetConnectedBody(Rigidbody* body);
    void SetAngularMotion(ConfigurableJointMotion x, ConfigurableJointMotion y, ConfigurableJointMotion z);
    // Force and torque the joint applied over the last step.
    Vec3 currentForce() const;
    Vec3 currentTorque() const;
    bool built() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    Rigidbody* bodyA_ = nullptr;
    Rigidbody* bodyB_ = nullptr;
    bool registered_ = false;
    bool broken_ = false;
};

}  // namespace us
