#pragma once
// A simulated body: the colliders on its object and below it (down to the next body) make
// its shape. Dynamic bodies move their object; kinematic bodies follow it every physics step.
// Setters work before Awake (designer values) and at run time alike.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/WorldPose.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace us {

class Collider;

// Force: newtons over the step. Acceleration: mass-independent, over the step.
// Impulse: at once, mass-scaled. VelocityChange: at once, mass-independent.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    bool isKinematic() const { return kinematic_; }
    void SetIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    // Linear and angular drag: each step the velocity is divided by (1 + drag × step).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    // Grip on what it slides over: contacts take the product of both sides' friction, and
    // every static surface has 0.5.
    float friction() const { return friction_; }
    void SetFriction(float f);
    // Bodies that share a non-zero group never collide with one another, as the parts of one
    // rag doll: its joints keep the limbs apart, and its own limbs heaped against each other
    // would be most of a level's contact pairs. Triggers still meet them.
    int collisionGroup() const { return collisionGroup_; }
    void SetCollisionGroup(int group);
    // Radians per second.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w);

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    Vec3 worldCenterOfMass() const;
    Vec3 position() const;
    Quat rotation() const;

    // True once the simulation has put the body to rest. A kinematic body reports false (the
    // world rests it by itself while its transform stays still).
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `center`, applied at the centre of mass (no spin). Strength falls
    // linearly from `force` at the centre to 0 at `radius`, measured to the centre of mass;
    // beyond the radius nothing happens (radius 0: full strength at any distance). The push
    // points from the centre lowered by `upwardsModifier` to the centre of mass, so a
    // positive modifier lifts the body.
    void AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class ConfigurableJoint;
    void ApplyDamping();
    bool Live() const;

    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float friction_ = 0.5f;
    float maxAngularVelocity_ = 7;
    int collisionGroup_ = 0;

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> empty_;
    std::vector<Collider*> colliders_;
    // Centre of mass from the object's origin, in the object's rotated frame (world units).
    Vec3 comOffset_{0, 0, 0};
    bool registered_ = false;
    bool inWorld_ = false;
    bool dirty_ = true;
    int depth_ = 0;
    int layerSeen_ = 0;
    // Physics steps a kinematic body has not moved (counted up to 2).
    int stillSteps_ = 0;
    Vec3 lastPos_{0, 0, 0};
    Quat lastRot_{1, 0, 0, 0};

    // World pose of the transform, kept for one pass over the bodies so that a bone's pose is
    // composed from its parent bone's instead of walking the hierarchy again.
    WorldPose pose_;
    uint32_t poseSerial_ = 0;
    // The nearest body above, if any, and the transforms between it and this one, nearest
    // first; re-resolved when that chain or the set of bodies changes. A bone under joints
    // without bodies so builds on its nearest body's pose instead of walking up to the root.
    Rigidbody* parentBody_ = nullptr;
    std::vector<const Transform*> between_;
    uint32_t linksSeen_ = 0;
    // What pose_ was composed from: the local poses of the transform and of those between,
    // and the count of poses composed by the body above. Counted up at each composition.
    std::vector<LocalPose> posedFrom_;
    uint32_t aboveCountSeen_ = 0;
    uint32_t poseCount_ = 0;
};

}  // namespace us
