// Per-frame cost of a level's simulation at 60 frames per second, built as the game builds it:
// a ground with 100 static boxes, 10 living rigs whose 16 kinematic parts follow their
// animation, ragdolls of 16 jointed parts dying in turn (falling, settling, going to sleep),
// a capsule mover walking among the boxes, 10 navigation agents (the living rigs, chasing the
// mover and re-pathed every 0.5 s), and 20 animators. In the same run, frame by frame,
// the same physics scene is stepped through Bullet directly, so the wrapper's cost reads as a
// ratio. Counters are medians over frames, in microseconds; ratios are of those medians.
//
// Arguments: ragdolls; volley, how many of them die in the same frame (1: one at a time,
// spread over the cycle); frozen, corpses left kinematic and still beside the live scene
// (what a level keeps of the dead once they stop moving). A second benchmark gives the
// player rig's own frame.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/Stats.h"
#include "content/rig/PlayerRig.h"
#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;
using bench::Median;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x;
    // An empty vector gives 0 instead of 0 divided by 0, which is why the ratio counters test the
    // mean for being above 0 before they divide by it.
    return v.empty() ? 0 : s / double(v.size());
}

// Length in seconds of one step of the plain Bullet scene. How many steps it takes per frame comes
// from the engine's own step count, so the two scenes cover equal time as long as the engine steps
// by the same length.
constexpr float kFixedStep = 0.02f;
constexpr int kBones = 16;
// A ragdoll stands (kinematic, as a living zombie) for kStandFrames, dies, and is stood up
// again kCycleFrames after its previous revival; deaths are spread evenly over the cycle.
constexpr int kCycleFrames = 480;
// Dying at frame 30 of 480 leaves 450 frames, or 7.5 s at 60 frames per second, before the next
// revival. That has to stay longer than kSleepDeadline, or a revival would cut off a death whose
// outcome is still open.
constexpr int kStandFrames = 30;
// One cycle of warm-up is enough for the last ragdoll to have entered its own cycle: with 100
// ragdolls dying singly, the last one starts at frame 99 * 480 / 100 = 475.
constexpr int kWarmupFrames = kCycleFrames;
// Two whole cycles, so a ragdoll passes its death frame exactly twice while measured, whatever its
// offset in the cycle.
constexpr int kMeasuredFrames = 2 * kCycleFrames;
constexpr float kSleepDeadline = 5.0f;
// Applied to the 10 kg chest, 40 units of impulse change its horizontal speed by 4 m/s before the
// joints share the blow out.
constexpr float kDeathImpulse = 40.0f;
constexpr float kMoverSpeed = 4.0f;
constexpr float kMoverCircle = 25.0f;
const int kBodyLayer = 4;  // zombie body parts lie on "Water"

// One row of the rig table, from which both the engine's rigs and the plain Bullet scene are
// built, so that the two have the same shapes, masses and joint limits. With no rotations at rest,
// the offsets simply add up along the chain of parents.
struct Piece {
    const char* name;
    // A parent's index must be lower than the piece's own, because BuildRig, RestPoses and
    // AddRagdoll look the parent's entry up in the same pass that fills the list.
    int parent;   // bone index, -1 for the rig root
    Vec3 joint;   // bone origin in the parent's space
    Vec3 size;    // box
    Vec3 centre;  // box centre in the bone's space
    float mass;
    float swing;  // joint limit about the bone's x axis, degrees either way
};

// The sixteen body parts a zombie is hit on.
const Piece kPieces[kBones] = {
    {"Hips", -1, {0, 0.95f, 0}, {0.34f, 0.18f, 0.22f}, {0, 0, 0}, 10, 0},
    {"LowTorso", 0, {0, 0.09f, 0}, {0.34f, 0.22f, 0.2f}, {0, 0.11f, 0}, 8, 30},
    {"UpTorso", 1, {0, 0.22f, 0}, {0.42f, 0.3f, 0.24f}, {0, 0.15f, 0}, 10, 30},
    {"Head", 2, {0, 0.32f, 0}, {0.22f, 0.26f, 0.24f}, {0, 0.13f, 0}, 5, 40},
    {"LeftShoulder", 2, {-0.25f, 0.26f, 0}, {0.11f, 0.26f, 0.11f}, {0, -0.13f, 0}, 2, 80},
    {"LeftElbow", 4, {0, -0.26f, 0}, {0.09f, 0.06f, 0.09f}, {0, -0.03f, 0}, 0.5f, 10},
    {"LeftArm", 5, {0, -0.06f, 0}, {0.09f, 0.22f, 0.09f}, {0, -0.11f, 0}, 1.2f, 70},
    {"LeftPalm", 6, {0, -0.22f, 0}, {0.08f, 0.1f, 0.04f}, {0, -0.05f, 0}, 0.4f, 30},
    {"RightShoulder", 2, {0.25f, 0.26f, 0}, {0.11f, 0.26f, 0.11f}, {0, -0.13f, 0}, 2, 80},
    {"RightElbow", 8, {0, -0.26f, 0}, {0.09f, 0.06f, 0.09f}, {0, -0.03f, 0}, 0.5f, 10},
    {"RightArm", 9, {0, -0.06f, 0}, {0.09f, 0.22f, 0.09f}, {0, -0.11f, 0}, 1.2f, 70},
    {"RightPalm", 10, {0, -0.22f, 0}, {0.08f, 0.1f, 0.04f}, {0, -0.05f, 0}, 0.4f, 30},
    {"LeftUpLeg", 0, {-0.1f, -0.07f, 0}, {0.15f, 0.42f, 0.15f}, {0, -0.21f, 0}, 7, 60},
    {"LeftLeg", 12, {0, -0.42f, 0}, {0.12f, 0.44f, 0.12f}, {0, -0.22f, 0}, 4, 60},
    {"RightUpLeg", 0, {0.1f, -0.07f, 0}, {0.15f, 0.42f, 0.15f}, {0, -0.21f, 0}, 7, 60},
    {"RightLeg", 14, {0, -0.42f, 0}, {0.12f, 0.44f, 0.12f}, {0, -0.22f, 0}, 4, 60},
};
// Index of UpTorso in kPieces, the part that takes the death impulse in both scenes. It has to
// follow the table if rows are moved.
constexpr int kChest = 2;

// ---- the level, the way content builds it ----

struct BoxDef {
    Vec3 position;
    Vec3 size;
};

// 100 boxes on a 10 × 10 grid, 10 m apart, of varied sizes.
std::vector<BoxDef> StaticBoxes() {
    std::vector<BoxDef> out;
    for (int k = 0; k < 100; ++k) {
        // The three sizes cycle at different rates, so neighbours differ. Box 23 measures 3 by 2.5
        // by 2 and stands at x = -45 + 30 + 0.6 = -14.4, z = -45 + 20 + 0.9 = -24.1; its centre is
        // at half its height, which puts its underside at y = 0.
        Vec3 size(1.0f + float(k % 3), 1.0f + 0.5f * float(k % 4), 1.0f + float((k / 3) % 3));
        Vec3 at(-45.0f + 10.0f * float(k % 10) + float(k % 7) * 0.3f, size.y * 0.5f,
                -45.0f + 10.0f * float(k / 10) + float(k % 5) * 0.3f);
        out.push_back({at, size});
    }
    return out;
}

// Cell centres between the boxes, in an order that spreads any prefix over the level.
Vec3 Cell(int k, int shift) {
    // 37 and 100 share no factor, so 100 consecutive values of k visit 100 different cells before
    // any repeats. With shift 0 the order begins 0, 37, 74, 11; cell 37 lies at x = -40 + 70 = 30,
    // z = -40 + 30 = -10.
    int idx = (k * 37 + shift) % 100;
    return Vec3(-40.0f + 10.0f * float(idx % 10), 0, -40.0f + 10.0f * float(idx / 10));
}

Vec3 RagdollSpot(int k) {
    return Cell(k, 0);
}
// Since 37 * 50 leaves 50 modulo 100, zombie k gets the same cell as ragdoll k + 50. The 2.5 m
// offset on both axes keeps them apart when there are that many ragdolls.
Vec3 LivingSpot(int k) {
    return Cell(k, 50) + Vec3(2.5f, 0, 2.5f);
}
// In the same way, shift 25 gives corpse k the cell of ragdoll k + 25, and the offset is the
// opposite of the living zombies' one.
Vec3 FrozenSpot(int k) {
    return Cell(k, 25) + Vec3(-2.5f, 0, -2.5f);
}

// Frame of a ragdoll's own cycle, or negative before its first. Ragdolls die in volleys of
// `volley`; volleys are spread evenly over the cycle.
int LocalFrame(int frame, int doll, int ragdolls, int volley) {
    // The lower bound of 1 avoids a division by zero when a volley is larger than the number of
    // ragdolls. With 20 ragdolls in volleys of 10 there are two volleys, 240 frames apart: at
    // frame 100, doll 3 is at its frame 100 and doll 12 at -140, not started yet.
    int volleys = std::max(ragdolls / volley, 1);
    return frame - (doll / volley) * kCycleFrames / volleys;
}

std::shared_ptr<AnimatorController> ZombieController() {
    auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
    walk->rootVelocity = {0, 0, 1.2f};
    walk->rootAngularVelocity = 15;
    // The keys at 0 and 1 hold the same pose and the one at 0.5 its mirror image, so the loop
    // closes without a jump. The left thigh goes 25, -25, 25 degrees, the right one the other way,
    // and each arm swings against the leg on its own side.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        float s = t == 0.5f ? -1.0f : 1.0f;
        walk->AddRotationKey("LeftUpLeg", t, math::Euler(25 * s, 0, 0));
        walk->AddRotationKey("RightUpLeg", t, math::Euler(-25 * s, 0, 0));
        walk->AddRotationKey("LeftShoulder", t, math::Euler(-20 * s, 0, 0));
        walk->AddRotationKey("RightShoulder", t, math::Euler(20 * s, 0, 0));
        walk->AddPositionKey("Hips", t, Vec3(0, 0.95f, 0));
    }
    // Between the strides one knee bends by 35 degrees while the other stays straight, and the
    // hips rise 3 cm. These hip keys come after those at 0, 0.5 and 1, so the clip must cope with
    // keys added out of time order.
    for (float t : {0.25f, 0.75f}) {
        walk->AddRotationKey("LeftLeg", t, math::Euler(t < 0.5f ? 35.0f : 0.0f, 0, 0));
        walk->AddRotationKey("RightLeg", t, math::Euler(t < 0.5f ? 0.0f : 35.0f, 0, 0));
        walk->AddRotationKey("LeftArm", t, math::Euler(-15, 0, 0));
        walk->AddRotationKey("RightArm", t, math::Euler(-15, 0, 0));
        walk->AddPositionKey("Hips", t, Vec3(0, 0.98f, 0));
    }
    // The receiver is Shambler::Step, on the same object as the Animator. The figures and the
    // zombies both carry a Shambler, so dispatching the event is part of the measured cost.
    walk->AddEvent(0.0f, "Step", {}, SendMessageOptions::DontRequireReceiver);
    walk->AddEvent(0.5f, "Step", {}, SendMessageOptions::DontRequireReceiver);

    auto attack = std::make_shared<AnimationClip>("Attack", 0.8f, false);
    // The arms go to -100 degrees and back while the chest leans the other way by a fifth of that,
    // up to 20 degrees.
    for (auto [t, deg] : {std::pair{0.0f, 0.0f}, {0.4f, -100.0f}, {1.0f, 0.0f}}) {
        attack->AddRotationKey("LeftShoulder", t, math::Euler(deg, 0, 0));
        attack->AddRotationKey("RightShoulder", t, math::Euler(deg, 0, 0));
        attack->AddRotationKey("UpTorso", t, math::Euler(-deg * 0.2f, 0, 0));
    }

    auto look = std::make_shared<AnimationClip>("Look", 2.0f, true);
    for (auto [t, deg] : {std::pair{0.0f, -30.0f}, {0.5f, 30.0f}, {1.0f, -30.0f}})
        look->AddRotationKey("Head", t, math::Euler(0, deg, 0));

    auto c = std::make_shared<AnimatorController>("Zombie");
    c->AddParameter("Speed", AnimatorControllerParameterType::Float, 1);
    c->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
    // The references returned by AddLayer and AddState are last used before the next layer or
    // state is added beside them, so none has to survive its container growing. Keep that order
    // when adding states.
    auto& base = c->AddLayer("Base");
    auto& walking = base.AddState("Walk", walk);
    walking.speedParameter = "Speed";
    walking.AddTransition("Attack").When("Attack", AnimatorConditionMode::If).FixedDuration(0.15f);
    base.AddState("Attack", attack).AddTransition("Walk").ExitTime(0.85f).FixedDuration(0.2f);
    // The second layer turns the head, which neither clip of the base layer keys, so the two
    // layers do not compete for a bone. It makes the animators pay for masking and blending as
    // well as sampling.
    auto& upper = c->AddLayer("Look");
    upper.defaultWeight = 0.5f;
    upper.mask = {"Head"};
    upper.AddState("Look", look);
    return c;
}

// What a zombie's own script does to its animator each frame.
class Shambler : public Component {
public:
    // Seconds added to the clock, so that rigs sharing one controller change speed and attack at
    // different moments instead of all in the same frame.
    float phase = 0;
    int steps = 0;
    static void Messages(MessageTable& m) { m.On("Step", &Shambler::Step); }
    void Step() { ++steps; }
    void Update() override {
        auto* a = GetComponent<Animator>();
        float t = Time::time() + phase;
        // The target alternates every 2 s between 0.7 and 1.3, and is passed with a damping time
        // and the frame time, so the parameter keeps moving rather than jumping between two
        // values.
        a->SetFloat("Speed", std::fmod(t, 4.0f) < 2.0f ? 0.7f : 1.3f, 0.3f, Time::deltaTime());
        // The remainder drops when t passes a multiple of 3, which sets the trigger in a single
        // frame per 3 s. At t = 6.01 it is 0.01, against about 2.99 one frame earlier, so the
        // attack fires.
        if (std::fmod(t, 3.0f) < std::fmod(t - Time::deltaTime(), 3.0f)) a->SetTrigger("Attack");
    }
};

// Plain pointers into the scene; a Rig owns nothing. bones follows the order of kPieces, and
// bodies does too, or stays empty for a rig built without them.
struct Rig {
    GameObject* root = nullptr;
    std::vector<Transform*> bones;
    std::vector<Rigidbody*> bodies;
};

// Builds the bones as a hierarchy from kPieces. With bodies, each bone also gets a box and a
// kinematic rigid body; with joints, each bone but the hips is tied to its parent's body. The
// joints do nothing visible until runFrame makes the bodies simulated.
Rig BuildRig(const char* name, Vec3 at, bool bodies, bool joints) {
    Rig r;
    r.root = GameObject::Create(name);
    r.root->transform()->SetPosition(at);
    for (int i = 0; i < kBones; ++i) {
        const Piece& p = kPieces[i];
        Transform* parent = p.parent < 0 ? r.root->transform() : r.bones[size_t(p.parent)];
        GameObject* bone = GameObject::Create(p.name, parent);
        bone->transform()->SetLocalPosition(p.joint);
        r.bones.push_back(bone->transform());
        if (!bodies) continue;
        bone->layer = kBodyLayer;
        auto* box = bone->AddComponent<BoxCollider>();
        box->size = p.size;
        box->center = p.centre;
        auto* rb = bone->AddComponent<Rigidbody>();
        rb->SetMass(p.mass);
        // These drags and the spin limit of 7 are repeated by hand in RawScene, in MakePart and
        // Step. Change them in both places, or the wrapper ratio compares two different
        // simulations.
        rb->SetDrag(0.1f);
        rb->SetAngularDrag(0.5f);
        rb->SetMaxAngularVelocity(7);
        rb->SetIsKinematic(true);
        r.bodies.push_back(rb);
        if (joints && p.parent >= 0) {
            auto* j = bone->AddComponent<ConfigurableJoint>();
            // The parent's body is already in the list, at the parent's own index, because parents
            // come first in the table and each bone has added one body.
            j->connectedBody = r.bodies[size_t(p.parent)];
            j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Limited;
            j->lowAngularXLimit = -p.swing;
            j->highAngularXLimit = p.swing;
            j->angularYLimit = 20;
            j->angularZLimit = 30;
        }
    }
    return r;
}

void Animate(Rig& r, const std::shared_ptr<AnimatorController>& controller, float phase) {
    auto* a = r.root->AddComponent<Animator>();
    a->SetController(controller);
    r.root->AddComponent<Shambler>()->phase = phase;
}

// ---- Bullet alone ----

using bt::ToBt;

// Pairs that need a narrow phase: at least one side simulated.
struct DynamicPairs final : btOverlapFilterCallback {
    // Installing a filter callback replaces Bullet's default test of groups and masks, so both
    // directions of that test are made here first. The last line then drops pairs such as a living
    // zombie's limb against a crate, where nothing can respond.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
    }
};

// Finds the nearest solid hit of a sweep. The swept capsule lies inside the mover's own shape, so
// without the test against self it would hit itself at once; objects without a contact response
// are passed through.
struct SolidSweep final : btCollisionWorld::ClosestConvexResultCallback {
    SolidSweep(const btVector3& from, const btVector3& to, const btCollisionObject* s)
        : ClosestConvexResultCallback(from, to), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && o->hasContactResponse() && ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

// The same scene in plain Bullet, driven as a hand-written game would drive it: kinematic
// poses pushed before each step, simulated poses read back after it, bodies re-entered on a
// kinematic switch, a capsule swept for the mover.
class RawScene {
public:
    // The body points at the shape, so the shape is declared first and destroyed last. Both sit
    // behind unique_ptr, which keeps the addresses known to the world valid when a Part is moved
    // or its vector grows. Mass and inertia are kept here because a kinematic body has its own set
    // to zero.
    struct Part {
        std::unique_ptr<btBoxShape> shape;
        std::unique_ptr<btRigidBody> body;
        btVector3 inertia;
        float mass;
        btTransform rest;
    };
    // joints is declared after parts so that the constraints are destroyed before the bodies they
    // refer to.
    struct Doll {
        std::vector<Part> parts;
        std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
    };

    RawScene() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes the bounds of active objects alone in each step. The static boxes
        // are put to sleep in AddStatic and cost nothing here, while kinematic bodies stay active
        // and are followed.
        world_.setForceUpdateAllAabbs(false);
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
    }
    // The world does not own what was added to it, and these objects are destroyed before it is,
    // so they all have to be taken out here. Constraints go first, while both their bodies are
    // still in place. The filter is unset for the same reason: filter_ is destroyed before world_.
    ~RawScene() {
        for (Doll& d : dolls_)
            for (auto& j : d.joints)
                world_.removeConstraint(j.get());
        for (Doll& d : dolls_)
            for (Part& p : d.parts)
                world_.removeRigidBody(p.body.get());
        for (Part& p : living_)
            world_.removeRigidBody(p.body.get());
        for (auto& o : statics_)
            world_.removeCollisionObject(o.get());
        if (mover_) world_.removeCollisionObject(mover_.get());
        world_.getPairCache()->setOverlapFilterCallback(nullptr);
    }

    void AddStatic(Vec3 at, Vec3 size) {
        shapes_.push_back(std::make_unique<btBoxShape>(ToBt(size * 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes_.back().get());
        o->setWorldTransform(ToBt(at, Quat(1, 0, 0, 0)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
        world_.addCollisionObject(o.get(), 1, -1);
        statics_.push_back(std::move(o));
    }

    // Piece poses of a rig standing at `at` in its rest pose.
    static std::vector<btTransform> RestPoses(Vec3 at) {
        // A body's origin is the centre of its box, not the bone's origin, so the centre is added
        // last and is not passed on to children. For the head the bone is at 0.95 + 0.09 + 0.22 +
        // 0.32 = 1.58 m and the body at 1.71 m.
        std::vector<Vec3> origin(kBones);
        std::vector<btTransform> out;
        for (int i = 0; i < kBones; ++i) {
            const Piece& p = kPieces[i];
            origin[size_t(i)] = (p.parent < 0 ? at : origin[size_t(p.parent)]) + p.joint;
            out.push_back(ToBt(origin[size_t(i)] + p.centre, Quat(1, 0, 0, 0)));
        }
        return out;
    }

    Part MakePart(int i, const btTransform& pose) {
        Part part;
        part.shape = std::make_unique<btBoxShape>(ToBt(kPieces[i].size * 0.5f));
        part.mass = kPieces[i].mass;
        part.shape->calculateLocalInertia(part.mass, part.inertia);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, part.shape.get());
        part.body = std::make_unique<btRigidBody>(info);
        part.body->setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the distance between this transform and
        // the current one. Left at the identity, it would make the first step see a leap from the
        // world's origin.
        part.body->setInterpolationWorldTransform(pose);
        part.body->setDamping(PhysicsWorld::DampingFor(0.1f), PhysicsWorld::DampingFor(0.5f));
        part.rest = pose;
        // The body is not in the world yet, so SetKinematic is told to skip the removal; it is
        // this call that adds it.
        SetKinematic(part, true, false);
        return part;
    }

    // Parts are appended rig by rig in bone order. Step pairs them with livingTargets by index, so
    // runFrame has to fill that list in the same order.
    void AddLiving(Vec3 at) {
        std::vector<btTransform> rest = RestPoses(at);
        for (int i = 0; i < kBones; ++i)
            living_.push_back(MakePart(i, rest[size_t(i)]));
    }

    void AddRagdoll(Vec3 at) {
        Doll& d = dolls_.emplace_back();
        std::vector<btTransform> rest = RestPoses(at);
        std::vector<Vec3> origin(kBones);
        for (int i = 0; i < kBones; ++i)
            d.parts.push_back(MakePart(i, rest[size_t(i)]));
        // A second pass, because a joint needs both bodies, and needs them still in their rest
        // poses: the joint's world position is converted into each body's own space from there.
        // For LeftShoulder that gives (0, 0.13, 0) in the arm and (-0.25, 0.11, 0) in the chest.
        for (int i = 0; i < kBones; ++i) {
            const Piece& p = kPieces[i];
            origin[size_t(i)] = (p.parent < 0 ? at : origin[size_t(p.parent)]) + p.joint;
            if (p.parent < 0) continue;
            btTransform joint = ToBt(origin[size_t(i)], Quat(1, 0, 0, 0));
            btRigidBody& a = *d.parts[size_t(i)].body;
            btRigidBody& b = *d.parts[size_t(p.parent)].body;
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
                a, b, a.getWorldTransform().inverse() * joint, b.getWorldTransform().inverse() * joint);
            float r = math::kDeg2Rad;
            c->setAngularLowerLimit(btVector3(-p.swing * r, -20 * r, -30 * r));
            c->setAngularUpperLimit(btVector3(p.swing * r, 20 * r, 30 * r));
            // Equal lower and upper limits lock the linear axes, so the bones can turn about the
            // joint but not drift away from it.
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            // The flag turns off collision between the two linked bodies. Neighbouring boxes
            // overlap at rest, for example the chest reaches 0.21 m sideways and the upper arm
            // begins at 0.195 m, and contacts would push against the joint.
            world_.addConstraint(c.get(), true);
            d.joints.push_back(std::move(c));
        }
    }

    void AddMover(Vec3 at) {
        moverShape_ = std::make_unique<btCapsuleShape>(0.3f, 1.2f);
        // The swept capsule is 1 cm thinner than the mover's own, so walls and floor that the
        // mover touches do not block a sweep along them from the start.
        sweepShape_ = std::make_unique<btCapsuleShape>(0.29f, 1.2f);
        mover_ = std::make_unique<btCollisionObject>();
        mover_->setCollisionShape(moverShape_.get());
        mover_->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        mover_->forceActivationState(DISABLE_DEACTIVATION);
        // Height 1.2 is the cylinder between the caps; with two radii of 0.3 the capsule is 1.8 m
        // tall, so its centre is 0.9 m above the feet. moverAt_ holds that centre.
        moverAt_ = at + Vec3(0, 0.9f, 0);
        mover_->setWorldTransform(ToBt(moverAt_, Quat(1, 0, 0, 0)));
        world_.addCollisionObject(mover_.get(), 1, -1);
    }

    // Switches a part between following animation and being simulated. The body leaves the world
    // and enters it again because the pair filter is asked when a pair forms: without re-entry, a
    // limb freed while touching a crate would have no pair with it.
    void SetKinematic(Part& p, bool on, bool inWorld = true) {
        btRigidBody& b = *p.body;
        if (inWorld) world_.removeRigidBody(&b);
        int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (on) {
            b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setMassProps(0, btVector3(0, 0, 0));
        } else {
            b.setCollisionFlags(flags);
            b.setMassProps(p.mass, p.inertia);
            b.setSleepingThresholds(PhysicsWorld::kSleepLinearSpeed, PhysicsWorld::kSleepAngularSpeed);
        }
        // Recomputes the world-space inertia from the values just set. The velocities are then
        // cleared, so the motion of the former state does not carry over.
        b.updateInertiaTensor();
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // Mass must be set before this call, which gives a simulated body the world's gravity
        // scaled by its mass. The activation state is set after it, because adding a body of zero
        // mass puts it to sleep.
        world_.addRigidBody(&b, 1, -1);
        if (on) {
            b.setGravity(btVector3(0, 0, 0));
            b.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // A plain setActivationState would be ignored here, as Bullet does not let it replace
            // DISABLE_DEACTIVATION. Without the change a corpse could not fall asleep.
            b.forceActivationState(ACTIVE_TAG);
            b.setDeactivationTime(0);
        }
    }

    void Revive(int doll) {
        for (Part& p : dolls_[size_t(doll)].parts) {
            SetKinematic(p, true);
            p.body->setWorldTransform(p.rest);
        }
    }

    void Kill(int doll, Vec3 impulse) {
        // All parts are released before the blow, since SetKinematic clears velocities and a
        // kinematic body's zero inverse mass would swallow the impulse.
        for (Part& p : dolls_[size_t(doll)].parts)
            SetKinematic(p, false);
        dolls_[size_t(doll)].parts[kChest].body->applyCentralImpulse(ToBt(impulse));
    }

    // A single part still awake makes the whole doll count as awake. Kinematic parts are kept from
    // deactivating, so a standing doll is not asleep either.
    bool Asleep(int doll) const {
        for (const Part& p : dolls_[size_t(doll)].parts)
            if (p.body->getActivationState() != ISLAND_SLEEPING) return false;
        return true;
    }

    // Where the living parts are to be at the next step, as animation gives them.
    std::vector<BonePose>& livingTargets() { return targets_; }

    void Move(Vec3 d) {
        float len = glm::length(d);
        if (len < 1e-6f) return;
        // Lifting by up to 0.3 m first lets the capsule clear low edges; Ground then lowers it by
        // up to 0.32 m, a little more than the lift, so it reaches the floor again on level
        // ground.
        Sweep(Vec3(0, 0.3f, 0));
        Sweep(d);
        Ground();
    }

    void Step() {
        for (size_t i = 0; i < living_.size() && i < targets_.size(); ++i)
            living_[i].body->setWorldTransform(ToBt(targets_[i].position, targets_[i].rotation));
        // With zero substeps allowed, Bullet takes exactly one step of the given length instead of
        // gathering time and interpolating.
        world_.stepSimulation(kFixedStep, 0, kFixedStep);
        poses_.clear();
        for (Doll& d : dolls_)
            for (Part& p : d.parts) {
                btRigidBody& b = *p.body;
                if (b.isStaticOrKinematicObject() || !b.isActive()) continue;
                btVector3 w = b.getAngularVelocity();
                // Scales the spin down to 7 rad/s and keeps its axis: a length of 14 is multiplied
                // by 0.5.
                if (w.length() > 7) b.setAngularVelocity(w * (7 / w.length()));
                // Read back in the game's own terms, as the wrapper does.
                const btTransform& f = b.getWorldTransform();
                btQuaternion q = f.getRotation();
                const btVector3& o = f.getOrigin();
                poses_.push_back({Vec3(o.x(), o.y(), o.z()), Quat(q.w(), q.x(), q.y(), q.z())});
            }
        Ground();
    }

private:
    float Sweep(Vec3 d) {
        btVector3 from = ToBt(moverAt_), to = ToBt(moverAt_ + d);
        SolidSweep cb(from, to, mover_.get());
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        world_.convexSweepTest(sweepShape_.get(), a, b, cb);
        // Stops short of the hit by 0.01 of the sweep's length, not by a fixed distance, and never
        // moves backwards. A hit at 0.5 of the 0.32 m drop moves the capsule 0.49 * 0.32, about
        // 0.157 m; one at 0.005 leaves it in place.
        float f = cb.hasHit() ? std::max(float(cb.m_closestHitFraction) - 0.01f, 0.0f) : 1.0f;
        moverAt_ += d * f;
        mover_->setWorldTransform(ToBt(moverAt_, Quat(1, 0, 0, 0)));
        // Brings the broadphase bounds along at once, since they would otherwise stay behind until
        // the next step.
        world_.updateSingleAabb(mover_.get());
        return f;
    }
    void Ground() { Sweep(Vec3(0, -0.32f, 0)); }

    // The order of these members matters: the world is constructed from the four before it, so
    // they must be built earlier and destroyed later than it.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    DynamicPairs filter_;
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<Part> living_;
    std::vector<Doll> dolls_;
    std::vector<BonePose> targets_;
    std::vector<BonePose> poses_;
    std::unique_ptr<btCapsuleShape> moverShape_, sweepShape_;
    std::unique_ptr<btCollisionObject> mover_;
    Vec3 moverAt_{0, 0, 0};
};

// ---- phase timing inside the engine's frame ----

struct PhaseTimes {
    // Slot i holds the latest time stamped by the mark with index i. Both phases of a frame write
    // to the same slots, so a difference has meaning just within the phase that stamped both ends.
    Clock::time_point marks[4];
    double physics = 0;
    double navigation = 0;
    double animation = 0;
};

// Placed between the timed systems: the frame calls every system's FixedStep, then later
// every system's Animate, in the order they were added (physics steps; navigation and
// animation animate).
class PhaseMark final : public EngineSystem {
public:
    PhaseMark(PhaseTimes& t, int index) : times_(t), index_(index) {}
    // Marks 0 and 1 enclose the physics system. The time is added up, so a frame with two steps
    // counts both and a frame with none leaves 0.
    void FixedStep(float) override {
        times_.marks[index_] = Clock::now();
        if (index_ == 1) times_.physics += Micros(times_.marks[1] - times_.marks[0]);
    }
    // Mark 1 stamps again here, which gives navigation a start within this phase and not back at
    // the last physics step. Marks 1 to 2 then span navigation and 2 to 3 animation.
    void Animate(float) override {
        times_.marks[index_] = Clock::now();
        if (index_ == 2) times_.navigation += Micros(times_.marks[2] - times_.marks[1]);
        if (index_ == 3) times_.animation += Micros(times_.marks[3] - times_.marks[2]);
    }

private:
    PhaseTimes& times_;
    int index_;
};

// A fixed formula instead of random numbers, so both scenes and repeated runs get the same blows.
// Doll 2 in cycle 1 is struck towards 274 + 53 = 327 degrees, slightly upwards.
Vec3 DeathImpulse(int doll, int cycle) {
    float a = float(doll * 137 + cycle * 53) * math::kDeg2Rad;
    return Vec3(std::cos(a), 0.2f, std::sin(a)) * kDeathImpulse;
}

// Builds the level twice, as engine objects and in RawScene, then drives both from runFrame with
// the same deaths, mover steps and step counts. The engine's frame runs first, since the plain
// scene takes the living zombies' poses and the number of steps from it.
void BM_SimulationFrame(benchmark::State& state) {
    Log::SetStderr(false);
    const int ragdolls = int(state.range(0));
    const int volley = std::max(int(state.range(1)), 1);
    const int frozen = int(state.range(2));
    Engine engine;
    PhaseTimes times;
    // Each mark shares the slot of the system it follows (or, the first, precedes).
    engine.AddSystem<PhaseMark>(SystemSlot::kPhysics, times, 0);
    Physics::Install(engine);
    engine.AddSystem<PhaseMark>(SystemSlot::kPhysics, times, 1);
    NavigationSystem& nav = NavMesh::Install(engine);
    nav.useCache = false;
    engine.AddSystem<PhaseMark>(SystemSlot::kNavigation, times, 2);
    AnimationSystem::Install(engine);
    engine.AddSystem<PhaseMark>(SystemSlot::kAnimation, times, 3);

    RawScene raw;
    std::vector<Rig> living, dolls, display, still;
    std::vector<NavMeshAgent*> agents;
    CharacterMover* mover = nullptr;
    {
        BuildScope scope;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->size = Vec3(120, 1, 120);
        raw.AddStatic(Vec3(0, -0.5f, 0), Vec3(120, 1, 120));
        for (const BoxDef& b : StaticBoxes()) {
            GameObject* go = GameObject::Create("Crate");
            go->transform()->SetPosition(b.position);
            go->AddComponent<BoxCollider>()->size = b.size;
            raw.AddStatic(b.position, b.size);
        }
        auto controller = ZombieController();
        for (int k = 0; k < 10; ++k) {
            living.push_back(BuildRig("Zombie", LivingSpot(k), true, false));
            Animate(living.back(), controller, 0.37f * float(k));
            // The agent moves a living zombie; its animation only poses the bones.
            living.back().root->GetComponent<Animator>()->applyRootMotion = false;
            auto* agent = living.back().root->AddComponent<NavMeshAgent>();
            agent->speed = 1.5f;
            agent->angularSpeed = 180;
            agents.push_back(agent);
            raw.AddLiving(LivingSpot(k));
        }
        for (int k = 0; k < 10; ++k) {
            // Rigs without bodies (the player's, weapons, props) make the 20 animators.
            display.push_back(BuildRig("Figure", Vec3(-40.0f + 9.0f * float(k), 0, 56), false, false));
            Animate(display.back(), controller, 0.11f * float(k));
        }
        for (int k = 0; k < ragdolls; ++k) {
            dolls.push_back(BuildRig("Corpse", RagdollSpot(k), true, true));
            raw.AddRagdoll(RagdollSpot(k));
        }
        // These must come after the ragdolls in both scenes: RawScene numbers its dolls in the
        // order they are added, and Revive, Kill and Asleep are called with indices below
        // ragdolls. The frozen ones are thus left kinematic.
        for (int k = 0; k < frozen; ++k) {
            still.push_back(BuildRig("Frozen", FrozenSpot(k), true, true));
            raw.AddRagdoll(FrozenSpot(k));
        }
        GameObject* player = GameObject::Create("Player");
        player->layer = 8;
        player->transform()->SetPosition(Vec3(kMoverCircle, 0.05f, 0));
        mover = player->AddComponent<CharacterMover>();
        raw.AddMover(Vec3(kMoverCircle, 0.05f, 0));
    }
    nav.Build();
    const double navBuild = nav.lastBuild().milliseconds;

    std::vector<double> physics, navigation, animation, total, bullet;
    // The time of a death whose outcome is still open, in simulated seconds; -1 means there is
    // none to watch.
    std::vector<float> deathTime(size_t(ragdolls), -1), rawDeathTime(size_t(ragdolls), -1);
    // Deaths whose outcome is known (asleep, or still awake at the deadline), and how many slept.
    int deaths = 0, rawDeaths = 0, asleep = 0, rawAsleep = 0;
    std::vector<BonePose> rest;
    for (const Piece& p : kPieces)
        rest.push_back({p.joint, Quat(1, 0, 0, 0)});

    int frame = 0;
    // Plays one frame in both scenes and returns the microseconds of the engine's side: the calls
    // made by the game plus the frame itself. The plain scene and the bookkeeping are outside that
    // time.
    auto runFrame = [&](bool record) {
        // The game's own physics calls this frame: deaths and revivals, the player's move.
        times = PhaseTimes{};
        const float now = float(frame) / 60.0f;
        Vec3 at = mover->transform()->position();
        Vec3 radial(at.x, 0, at.z);
        // At right angles to the line from the centre, so the mover circles the level: at (25, 0,
        // 0) the direction is (0, 0, -1) and the step about 0.067 m. Very near the centre there is
        // no such direction, and x is used.
        Vec3 tangent =
            glm::length(radial) > 1e-3f ? glm::normalize(glm::cross(Vec3(0, 1, 0), radial)) : Vec3(1, 0, 0);
        Vec3 move = tangent * (kMoverSpeed / 60.0f);

        Clock::time_point t0 = Clock::now();
        for (int k = 0; k < ragdolls; ++k) {
            int local = LocalFrame(frame, k, ragdolls, volley);
            if (local < 0) continue;
            int phase = local % kCycleFrames;
            // The test for local above 0 skips the very first cycle, where the ragdoll has just
            // been built standing and has nothing to be revived from.
            if (phase == 0 && local > 0) {
                for (size_t b = 0; b < kBones; ++b) {
                    dolls[size_t(k)].bodies[b]->SetIsKinematic(true);
                    dolls[size_t(k)].bones[b]->SetLocalPosition(rest[b].position);
                    dolls[size_t(k)].bones[b]->SetLocalRotation(rest[b].rotation);
                }
            } else if (phase == kStandFrames) {
                for (Rigidbody* rb : dolls[size_t(k)].bodies)
                    rb->SetIsKinematic(false);
                dolls[size_t(k)].bodies[kChest]->AddForce(DeathImpulse(k, local / kCycleFrames),
                                                          ForceMode::Impulse);
            }
        }
        mover->Move(move);
        // Divides the calls into physics before this point and path requests after it. The
        // requests are staggered by three frames per agent, so with ten agents no two ask in the
        // same frame: agent 0 at frames 0 and 30, agent 1 at 27 and 57.
        Clock::time_point tn = Clock::now();
        // Zombies chase the player, each asking for a new path every half second.
        for (size_t k = 0; k < agents.size(); ++k)
            if ((frame + int(k) * 3) % 30 == 0) agents[k]->SetDestination(at);
        Clock::time_point t1 = Clock::now();
        // The frame decides how many physics steps it takes, possibly none. The plain scene
        // repeats that number, so both do the same amount of simulation in the same frame.
        int stepsBefore = engine.physicsStepCount();
        engine.Frame();
        Clock::time_point t2 = Clock::now();
        int steps = engine.physicsStepCount() - stepsBefore;
        double game = Micros(tn - t0), repath = Micros(t1 - tn);

        // Bullet alone, fed the same animated poses (copied outside the clock).
        std::vector<BonePose>& targets = raw.livingTargets();
        targets.clear();
        for (Rig& r : living)
            for (int b = 0; b < kBones; ++b) {
                Transform* t = r.bones[size_t(b)];
                // The engine's transform is the bone's origin, while the plain body sits at the
                // box centre, hence the rotated offset.
                targets.push_back({t->position() + t->rotation() * kPieces[b].centre, t->rotation()});
            }
        Clock::time_point r0 = Clock::now();
        for (int k = 0; k < ragdolls; ++k) {
            int local = LocalFrame(frame, k, ragdolls, volley);
            if (local < 0) continue;
            int phase = local % kCycleFrames;
            if (phase == 0 && local > 0)
                raw.Revive(k);
            else if (phase == kStandFrames)
                raw.Kill(k, DeathImpulse(k, local / kCycleFrames));
        }
        raw.Move(move);
        for (int s = 0; s < steps; ++s)
            raw.Step();
        Clock::time_point r1 = Clock::now();

        if (record) {
            // Physics includes the calls made before the frame, because switching bodies and
            // moving the capsule are timed on the Bullet side too.
            physics.push_back(game + times.physics);
            navigation.push_back(repath + times.navigation);
            animation.push_back(times.animation);
            total.push_back(game + repath + Micros(t2 - t1));
            bullet.push_back(Micros(r1 - r0));
        }

        // Does each corpse fall asleep within the deadline? (outside the clock)
        for (int k = 0; k < ragdolls; ++k) {
            int local = LocalFrame(frame, k, ragdolls, volley);
            // Deaths during the warm-up are stored as -1 and so are left out of the counts. A
            // measured death still open when the run ends is not counted either.
            if (local >= 0 && local % kCycleFrames == kStandFrames)
                deathTime[size_t(k)] = rawDeathTime[size_t(k)] = record ? now : -1;
            // Settles an open death once: as slept if the doll is asleep by now, or as awake when
            // more than 5 s have passed. Resetting the time keeps later frames from counting it
            // again.
            auto check = [&](float& since, bool sleeping, int& resolved, int& slept) {
                if (since < 0) return;
                if (sleeping || now - since > kSleepDeadline) {
                    ++resolved;
                    slept += sleeping ? 1 : 0;
                    since = -1;
                }
            };
            bool all = true;
            for (Rigidbody* rb : dolls[size_t(k)].bodies)
                all = all && rb->IsSleeping();
            check(deathTime[size_t(k)], all, deaths, asleep);
            check(rawDeathTime[size_t(k)], raw.Asleep(k), rawDeaths, rawAsleep);
        }
        ++frame;
        return Micros(t2 - t0);
    };

    for (int i = 0; i < kWarmupFrames; ++i)
        runFrame(false);
    // The manual time is in seconds, hence the factor, and covers the engine's side alone.
    for (auto _ : state)
        state.SetIterationTime(runFrame(true) * 1e-6);

    double p = Median(physics), b = Median(bullet);
    state.counters["physics_us"] = p;
    state.counters["navigation_us"] = Median(navigation);
    state.counters["animation_us"] = Median(animation);
    state.counters["navmesh_bake_ms"] = navBuild;
    state.counters["total_us"] = Median(total);
    state.counters["bullet_us"] = b;
    state.counters["wrapper_ratio"] = b > 0 ? p / b : 0;
    // With volleys, the frames in which many ragdolls die are too few to move a median. The ratio
    // of means does take in their cost.
    state.counters["mean_ratio"] = Mean(bullet) > 0 ? Mean(physics) / Mean(bullet) : 0;
    state.counters["asleep_5s"] = deaths ? double(asleep) / deaths : 0;
    state.counters["bullet_asleep_5s"] = rawDeaths ? double(rawAsleep) / rawDeaths : 0;
    // Corpses still awake 5 s after their death, over the measured deaths.
    state.counters["awake_5s"] = deaths - asleep;
    state.counters["bullet_awake_5s"] = rawDeaths - rawAsleep;
    state.counters["deaths"] = deaths;
}
// The fixed iteration count matters here: it gives the two whole cycles on which the death counts
// rest, where a count chosen by the library could end anywhere in a cycle.
BENCHMARK(BM_SimulationFrame)
    ->Args({10, 1, 0})
    ->Args({100, 1, 0})
    ->Args({20, 1, 0})
    ->Args({20, 10, 0})
    ->Args({10, 10, 0})
    ->Args({10, 1, 20})
    ->Args({10, 1, 100})
    ->ArgNames({"ragdolls", "volley", "frozen"})
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The player's whole frame beside the engine's figures: the rig from its real template (input,
// controller, cameras and aim rays, health, the animator with four layers and the left-hand
// IK, the character mover) running forwards and looking round on a floor, against the same
// engine and floor without it. Counters are medians over frames, in microseconds.
void BM_PlayerFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    Physics::Install(engine);
    AnimationSystem::Install(engine);
    InputSystem& input = InputSystem::Install(engine);
    // Has to come before the Instantiate call below, which asks for the rig by name.
    content::RegisterPlayerRig();
    {
        BuildScope scope;
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        // The top of the floor is at y = 0 and it reaches 200 m from the start each way, for a run
        // of 480 + 960 frames, or 24 s at 60 frames per second.
        floor->AddComponent<BoxCollider>()->size = {400, 1, 400};
    }
    auto frameTime = [&] {
        auto t0 = Clock::now();
        engine.Frame();
        return Micros(Clock::now() - t0);
    };
    std::vector<double> empty, withRig;
    // The baseline is taken first, while the scene holds just the floor, and in plain loops, so
    // its frames do not enter the reported iteration time.
    for (int i = 0; i < kWarmupFrames; ++i)
        frameTime();
    for (int i = 0; i < kMeasuredFrames; ++i)
        empty.push_back(frameTime());

    Resources::Instantiate("Mult_MainPlayerLocal_S", {0, 0, 0}, math::Identity());
    // The axes are set once and hold for the rest of the run, so the warm-up that follows brings
    // the rig into a steady run before anything is recorded.
    input.script().SetAxis("Vertical", 1).SetAxis("Mouse X", 0.2f);
    for (int i = 0; i < kWarmupFrames; ++i)
        frameTime();
    for (auto _ : state) {
        double us = frameTime();
        withRig.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    double e = Median(empty), r = Median(withRig);
    state.counters["frame_us"] = r;
    state.counters["empty_us"] = e;
    // A difference of two medians over equally many frames, not a median of differences, so it can
    // be slightly off for a single frame and could even fall below 0 in noise.
    state.counters["player_us"] = r - e;
    Resources::Clear();
}
BENCHMARK(BM_PlayerFrame)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
