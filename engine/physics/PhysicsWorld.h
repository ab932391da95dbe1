#pragma once
// The physics module's system: owns the Bullet world, steps it at each fixed step, keeps
// bodies and colliders in step with their transforms and raises the contact callbacks.
// Components register themselves; Physics (the facade) asks it the queries.
//
// Each fixed step: pending registrations are applied; static colliders, triggers and
// kinematic bodies take their transforms' poses (a dynamic body whose transform was set by
// the game is moved there); the spin a push gives within the step is capped at each body's
// maximum angular velocity; joint limits out of reach within the step are left out of it;
// the world steps once; dynamic bodies write their poses back, parents before children;
// joints above their break limits break; character movers fall; then trigger
// enter/stay/exit and collision enter are delivered.
//
// Which pairs meet: a trigger with anything, when either side is a rigid body (kinematic or
// dynamic), a trigger on one, or a character mover; two solid colliders when either is a
// dynamic body (a mover counts as solid: it pushes dynamic bodies). The colliders of one body
// (its own and the triggers on it) never meet each other, nor do two bodies of one collision
// group. Layers must collide in the layer matrix. Trigger events go to both objects (and to
// each side's body object). Triggers and kinematic bodies at rest sleep: their pairs with
// sleeping bodies keep their last contacts.
//
// The definition is split by concern: PhysicsWorld.cpp (life and stepping), ...Bodies.cpp
// (registration and building), ...Contacts.cpp (layers and pair filtering), ...Joints.cpp,
// ...Queries.cpp.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WorldPose.h"

class btCollisionObject;
class btConvexShape;
class btDiscreteDynamicsWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace us {

class CharacterMover;
class Collider;
class ConfigurableJoint;
class ContactEvents;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    // Sleep tuning: below these speeds for this long, a body (its island) goes to sleep. The
    // angular speed is a floor: a small body may turn as fast as keeps its surface under the
    // linear speed.
    static constexpr float kSleepLinearSpeed = 1.6f;
    static constexpr float kSleepAngularSpeed = 2.5f;
    static constexpr float kSleepTime = 0.8f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    // The world of the running engine, or null.
    static PhysicsWorld* Current();

    void FixedStep(float dt) override;
    void EndFrame() override;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);
    // The layer matrix; meant for set-up (a change re-files every object).
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Layers that `layer` collides with.
    uint32_t LayerCollisionMask(int layer) const;

    // Applies pending registrations and pose changes, so queries see this frame's scene.
    void Flush();

    // Queries; `mask` is a layer mask. Directions need not be unit length.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int mask, bool triggers, RaycastHit* hit);
    void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int mask, bool triggers,
                    std::vector<RaycastHit>& out);
    // With `firstOnly`, stops at the first collider found.
    void OverlapSphere(Vec3 center, float radius, int mask, bool triggers, std::vector<Collider*>& out,
                       bool firstOnly = false);
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, int mask, bool triggers,
                    RaycastHit* hit);

    struct SweepResult {
        bool hit = false;
        float fraction = 1;
        Vec3 normal{0, 0, 0};
        Vec3 point{0, 0, 0};
    };
    // Sweeps a convex shape (unrotated) between two centres against solid colliders.
    SweepResult SweepConvex(const btConvexShape& shape, Vec3 from, Vec3 to, int mask,
                            const btCollisionObject* ignore);

    // Enabled solid colliders without a body: the static scenery (navigation builds on it).
    std::vector<Collider*> StaticColliders();

    btDiscreteDynamicsWorld& bullet() { return *world_; }
    int bodyCount() const { return int(bodies_.size()); }

    // Registration, called by the components.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Refresh(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    // After a switch between kinematic and dynamic: the body's mass, Bullet's list of moving
    // bodies and the pairs the mode decides, at its current pose and at rest.
    void SwitchMode(Rigidbody& rb);
    // After a change of what a body meets (its collision group): its pairs are filtered again.
    void Refresh(Rigidbody& rb) { Refile(rb); }
    // Mass, gravity and drag of a body in the world, without re-entry.
    void ApplySettings(Rigidbody& rb) { ApplyBodyMode(rb); }
    // Bullet's damping for the engine's drag at the current fixed step.
    static float DampingFor(float drag);
    void Add(ConfigurableJoint& j);
    void Remove(ConfigurableJoint& j);
    void Rebuild(ConfigurableJoint& j);

    // Collision filtering of the broadphase (also used by queries and sweeps).
    bool PairWanted(const btCollisionObject& a, const btCollisionObject& b) const;
    // The collider behind a Bullet object and a child index (compound bodies).
    static Collider* ColliderOf(const btCollisionObject* obj, int childIndex);

private:
    enum Kind { kStatic = 0, kTrigger = 1, kBody = 2, kMover = 3 };
    void ResolveColliders();
    void BuildStandalone(Collider& c);
    void DropStandalone(Collider& c);
    void BuildBody(Rigidbody& rb);
    void AddBodyToWorld(Rigidbody& rb);
    // Adds a built body on its layer's group and mask; the caller keeps inWorld_.
    void InsertBody(Rigidbody& rb);
    void RemoveBodyFromWorld(Rigidbody& rb);
    // Takes a body out of the world and back, for a new layer or layer matrix.
    void Refile(Rigidbody& rb);
    void ApplyBodyMode(Rigidbody& rb);
    void DetachJointsOf(Rigidbody& rb);
    void BuildJoint(ConfigurableJoint& j);
    void DropJoint(ConfigurableJoint& j);
    void SyncFromTransforms();
    // Wakes the bodies in contact with `o`.
    void WakeTouching(const btCollisionObject& o);
    // Keeps each body's spin over the step within its maximum angular velocity.
    void CapSpins(float dt);
    void WriteBack();
    // Leaves out of the coming step the limits that joints cannot reach within it.
    void EngageJointLimits(float dt);
    void CheckJointBreaks();
    void RefileAll();
    Rigidbody* FindBodyFor(const Collider& c) const;
    // World pose of a body's transform in the current pass, and of its parent.
    const WorldPose& BodyPose(Rigidbody& rb);
    WorldPose ParentPose(Rigidbody& rb);
    // Finds the nearest body above and the transforms between, unless they still hold.
    void CheckLinks(Rigidbody& rb);
    // The parent's pose through the links found.
    WorldPose ComposeAbove(Rigidbody& rb);
    // Poses read before this call are stale (transforms may have changed since).
    void NewPosePass() { ++poseSerial_; }
    // Puts a body where its transform is now, and returns that pose.
    WorldPose PlaceAtTransform(Rigidbody& rb);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<ContactEvents> contacts_;

    Vec3 gravity_{0, -9.81f, 0};
    uint32_t layerMatrix_[32];
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<ConfigurableJoint*> joints_;
    std::vector<CharacterMover*> movers_;
    std::vector<Collider*> dirtyColliders_;
    bool bodiesDirty_ = false;
    bool jointsDirty_ = false;
    bool orderDirty_ = false;
    bool refile_ = false;
    uint32_t poseSerial_ = 1;
    // Changes whenever a body comes or goes, so cached parent links are looked up again.
    uint32_t linksSerial_ = 1;
    PhysicsWorld* previous_ = nullptr;
};

}  // namespace us
