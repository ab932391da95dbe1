/*
 * Checks rigid bodies and joints against results worked out by hand: falling, resting, sleeping,
 * pushes, drag, friction, collider ownership, and joints that hold, swing or break. A test builds
 * its objects with the fixture's helpers, sets them up, advances the world by steps of 0.02 s, and
 * then reads back transforms and velocities. The joint tests start from one hanging weight. Where
 * a loop reuses the same spot, it destroys its body before the next round, so that cases don't
 * collide.
 */
#include <functional>

#include "engine/physics/ConfigurableJoint.h"
#include "tests/CaseNames.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace us::test {
namespace {

using Bodies = PhysicsScene;

// One ball goes from kinematic to dynamic and back. While kinematic, its transform drives the
// body; while dynamic, the simulation writes the transform, which is why the final move to y = 2
// must hold again without any fall.
TEST_F(Bodies, KinematicBodyFollowsItsTransformUntilSwitchedThenFallsRestsAndSleeps) {
    Ground();
    Rigidbody* rb = Ball("ball", Vec3(0, 3, 0), 0.5f, true);
    Steps(20);
    EXPECT_NEAR(rb->transform()->position().y, 3, 1e-4f) << "kinematic: held where its transform is";
    rb->transform()->SetPosition(Vec3(1, 4, 0));
    Steps(1);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1, 1e-4f);
    EXPECT_FALSE(rb->IsSleeping());

    rb->SetIsKinematic(false);
    // Ten steps are 0.2 s: the ball drops about 0.2 m from y = 4 and reaches nearly -2 m/s, enough
    // to pass both limits below.
    Steps(10);
    EXPECT_LT(rb->transform()->position().y, 3.9f) << "dynamic: falls";
    EXPECT_LT(rb->velocity().y, -1.0f);
    ASSERT_TRUE(engine.RunUntil([&] { return rb->IsSleeping(); }, 60 * 5)) << "asleep within 5 s";
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f) << "rests on the ground";
    EXPECT_NEAR(rb->transform()->position().x, 1, 0.05f);

    rb->SetIsKinematic(true);
    rb->transform()->SetPosition(Vec3(1, 2, 0));
    Steps(5);
    EXPECT_NEAR(rb->transform()->position().y, 2, 1e-4f) << "kinematic again: follows";
}

// A still kinematic body (a frozen corpse, a platform at rest) neither wakes what rests on it
// nor loses its place: moved again after a long rest, it follows and wakes what it carries.
TEST_F(Bodies, AStillKinematicBodyLetsWhatRestsOnItSleepAndWakesItWhenMoved) {
    // The platform's top is at y = 0.25, so the 1 m crate rests with its centre at 0.75. It starts
    // 1 cm higher and settles by a tiny drop.
    GameObject* platform = Box("platform", Vec3(0, 0, 0), Vec3(4, 0.5f, 4));
    Rigidbody* holder = Body(platform, true);
    Rigidbody* crate = Body(Box("crate", Vec3(0, 0.76f, 0), Vec3(1, 1, 1)));
    ASSERT_TRUE(engine.RunUntil([&] { return crate->IsSleeping(); }, 60 * 5)) << "asleep within 5 s";
    Steps(100);
    EXPECT_TRUE(crate->IsSleeping()) << "and it stays asleep";
    EXPECT_NEAR(crate->transform()->position().y, 0.75f, 0.03f);

    // Moved 3 m along x, the 4 m platform covers x from 1 to 5 and no longer reaches the crate,
    // which ends at 0.5. The crate falls only if the move also wakes it.
    platform->transform()->SetPosition(Vec3(3, -2, 0));
    Steps(1);
    EXPECT_NEAR(holder->worldCenterOfMass().x, 3, 1e-4f) << "the platform follows its transform";
    EXPECT_NEAR(holder->worldCenterOfMass().y, -2, 1e-4f);
    Steps(10);
    EXPECT_FALSE(crate->IsSleeping());
    EXPECT_LT(crate->transform()->position().y, 0.6f) << "the crate falls once its support has gone";
}

// What counts is roughly spin times the distance from the axis to a vertical edge. For the 0.1 m
// cube that is 0.07 m, giving 0.2 m/s at 3 rad/s and 2.1 at 30; for the 2 m cube it is 1.41 m,
// giving 4.2 m/s at 3 rad/s and 0.7 at 0.5.
struct SpinCase {
    float size;  // edge of a cube, m
    float spin;  // rad/s about the vertical
    bool sleeps;
};

// Rest is judged by how fast the body's surface moves: a hand turning a few radians per
// second has a slow surface, a crate turning as fast does not.
TEST_F(Bodies, ATurningBodySleepsOnlyWhileItsSurfaceIsSlow) {
    for (const SpinCase& c : {SpinCase{0.1f, 3, true}, SpinCase{0.1f, 30, false}, SpinCase{2, 3, false},
                              SpinCase{2, 0.5f, true}}) {
        Rigidbody* rb = Body(Box("spinner", Vec3(0, 5, 0), Vec3(c.size)));
        // Without gravity or angular drag the spin stays as set, so a body can't pass by slowing
        // down first. The raised maximum keeps the 30 rad/s case from being capped.
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->SetMaxAngularVelocity(100);
        rb->SetAngularVelocity(Vec3(0, c.spin, 0));
        bool slept = engine.RunUntil([&] { return rb->IsSleeping(); }, 60 * 3);
        EXPECT_EQ(slept, c.sleeps) << c.size << " m at " << c.spin << " rad/s";
        DestroyImmediate(rb->gameObject());
    }
}

TEST_F(Bodies, GravityCanBeSwitchedOff) {
    Rigidbody* rb = Ball("floating", Vec3(0, 5, 0));
    rb->SetUseGravity(false);
    Steps(25);
    EXPECT_NEAR(rb->transform()->position().y, 5, 1e-4f);
    // The ball has hung still for half a second, and switching gravity on must set it moving
    // again. Another half second drops it about 1.2 m, to below 4.
    rb->SetUseGravity(true);
    Steps(25);
    EXPECT_LT(rb->transform()->position().y, 4);
}

struct ForceCase {
    const char* label;
    ForceMode mode;
    float mass;
    Vec3 input;
    Vec3 expectedVelocity;  // after one step
};

TEST_F(Bodies, ForceModesChangeVelocityAsDocumented) {
    // One step of 0.02 s, no gravity: force and acceleration act over the step, impulse and
    // velocity change at once; impulse and force scale with 1 / mass.
    const ForceCase cases[] = {
        {"force", ForceMode::Force, 2, Vec3(10, 0, 0), Vec3(0.1f, 0, 0)},
        {"acceleration", ForceMode::Acceleration, 2, Vec3(10, 0, 0), Vec3(0.2f, 0, 0)},
        {"impulse", ForceMode::Impulse, 2, Vec3(0, 0, 4), Vec3(0, 0, 2)},
        {"velocity change", ForceMode::VelocityChange, 2, Vec3(0, 3, 0), Vec3(0, 3, 0)},
    };
    float x = 0;
    for (const ForceCase& c : cases) {
        // Earlier balls stay in the world, so each new one is placed 3 m further along x, well
        // clear of the last.
        Rigidbody* rb = Ball(c.label, Vec3(x += 3, 10, 0));
        // Mass is set before the push, so the modes that divide by mass use 2 and not the default
        // of 1.
        rb->SetMass(c.mass);
        rb->SetUseGravity(false);
        rb->AddForce(c.input, c.mode);
        Steps(1);
        Vec3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3f) << c.label;
        EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3f) << c.label;
        EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-3f) << c.label;
    }
}

TEST_F(Bodies, ForceOffTheCentreSpinsTheBody) {
    Rigidbody* rb = Ball("ball", Vec3(0, 10, 0));
    rb->SetUseGravity(false);
    // The push lands 0.5 m above the centre, at the top of the ball. Its linear effect is that of
    // a central push, 1 / 1 = 1 m/s; the offset adds a turning moment of 0.5 about -z.
    rb->AddForceAtPosition(Vec3(1, 0, 0), Vec3(0, 10.5f, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-3f);
    EXPECT_LT(rb->angularVelocity().z, -0.1f) << "a push above the centre along +x turns about -z";
}

TEST_F(Bodies, ExplosionFallsOffLinearlyAndLiftsWithTheUpwardModifier) {
    struct Case {
        float distance;
        float upwards;
        float expectedSpeed;
    };
    // Impulse 10 on mass 1, radius 10: strength 10 × (1 − d / 10).
    const Case cases[] = {{2, 0, 8}, {5, 0, 5}, {9, 0, 1}, {11, 0, 0}};
    for (const Case& c : cases) {
        Rigidbody* rb = Ball("target", Vec3(c.distance, 10, 0));
        rb->SetUseGravity(false);
        rb->AddExplosionForce(10, Vec3(0, 10, 0), 10, c.upwards, ForceMode::Impulse);
        // Read without a step in between: the impulse must show in the velocity as soon as the
        // call returns.
        EXPECT_NEAR(glm::length(rb->velocity()), c.expectedSpeed, 1e-3f) << c.distance;
        if (c.expectedSpeed > 0) {
            EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
        }
        DestroyImmediate(rb->gameObject());
    }
    Rigidbody* rb = Ball("lifted", Vec3(4, 10, 0));
    rb->SetUseGravity(false);
    // The strength still comes from the true distance of 4 m, 10 × (1 - 4 / 10) = 6. Taken from
    // the lowered centre, 5.66 m away, it would be about 4.3. The modifier changes the direction
    // only.
    rb->AddExplosionForce(10, Vec3(0, 10, 0), 10, 4, ForceMode::Impulse);
    Vec3 v = rb->velocity();
    EXPECT_NEAR(glm::length(v), 6, 1e-3f);
    EXPECT_NEAR(v.x, v.y, 1e-3f) << "centre lowered by 4 m: the push points 45° up";
}

TEST_F(Bodies, DragSlowsAndAngularSpeedIsCapped) {
    Rigidbody* rb = Ball("ball", Vec3(0, 10, 0));
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    rb->SetMaxAngularVelocity(7);
    rb->SetVelocity(Vec3(10, 0, 0));
    // Asks for far more than the cap, which is set beforehand, so the check at the end fails
    // unless the maximum is enforced.
    rb->SetAngularVelocity(Vec3(0, 50, 0));
    Steps(50);
    // Each step divides by 1.02: 50 steps leave 10 / 1.02^50 = 3.72.
    EXPECT_NEAR(rb->velocity().x, 3.72f, 0.05f);
    EXPECT_LE(glm::length(rb->angularVelocity()), 7.0f + 1e-3f);
}

// A crate pushed along the ground at 5 m/s slides v² / (2 μ g), with μ the product of its
// friction and the ground's 0.5.
TEST_F(Bodies, FrictionSetsHowFarABodySlides) {
    Ground();
    // Friction 0.5 gives μ = 0.25 and a slide of 5.1 m; friction 2 gives μ = 1 and 1.27 m. Both
    // end well within the 40 m floor.
    for (float friction : {0.5f, 2.0f}) {
        Rigidbody* rb = Body(Box("crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1)));
        rb->SetFriction(friction);
        Steps(10);  // settled on the ground
        rb->SetVelocity(Vec3(5, 0, 0));
        // The longer slide takes about 2 s, so 250 steps, or 5 s, leave time to come to rest
        // before the position is read.
        Steps(250);
        const float expected = 25 / (2 * friction * 0.5f * 9.81f);
        EXPECT_NEAR(rb->transform()->position().x, expected, 0.2f * expected) << "friction " << friction;
        EXPECT_NEAR(rb->velocity().x, 0, 0.01f) << "at rest";
        DestroyImmediate(rb->gameObject());
        Steps(1);
    }
}

// The root has a body but no collider of its own; its shape is made of the two spheres on its
// children, at x = -1 and 1. Equal ends put the centre of mass midway, at the root.
TEST_F(Bodies, CollidersBelowABodyComposeOneShape) {
    Ground();
    GameObject* root;
    {
        BuildScope scope;
        root = GameObject::Create("dumbbell");
        root->transform()->SetPosition(Vec3(0, 3, 0));
        for (float x : {-1.0f, 1.0f}) {
            GameObject* end = GameObject::Create("end", root->transform());
            end->transform()->SetLocalPosition(Vec3(x, 0, 0));
            end->AddComponent<SphereCollider>()->radius = 0.3f;
        }
        root->AddComponent<Rigidbody>();
    }
    Steps(1);
    auto* rb = root->GetComponent<Rigidbody>();
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 1e-4f);
    RaycastHit hit;
    // A ray straight down at x = 1 meets one end only. The hit reports the child that owns the
    // collider as its transform, but the root's body as the attached one.
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
    EXPECT_EQ(hit.transform()->parent(), root->transform());
    engine.RunSeconds(3);
    EXPECT_NEAR(root->transform()->position().y, 0.3f, 0.05f) << "both ends rest on the ground";
    // The child's world position must follow the root down, though only the root has a body.
    EXPECT_NEAR(root->transform()->GetChild(0)->position().y, 0.3f, 0.05f);
}

// A collider belongs to the nearest enabled body at or above it, and to the scenery without
// one; bodies coming and going hand their colliders on.
TEST_F(Bodies, ACollidersBodyIsTheNearestEnabledOneAboveIt) {
    // Root, arm and hand form a chain at x = 0, 2 and 4, each with a sphere; the post stands apart
    // at z = 5. Only root and arm get bodies at first, so the hand always depends on one above it.
    GameObject *root, *arm, *hand, *post;
    {
        BuildScope scope;
        root = GameObject::Create("root");
        root->AddComponent<SphereCollider>()->radius = 0.3f;
        arm = GameObject::Create("arm", root->transform());
        arm->transform()->SetLocalPosition(Vec3(2, 0, 0));
        arm->AddComponent<SphereCollider>()->radius = 0.3f;
        hand = GameObject::Create("hand", arm->transform());
        hand->transform()->SetLocalPosition(Vec3(2, 0, 0));
        hand->AddComponent<SphereCollider>()->radius = 0.3f;
        post = GameObject::Create("post");
        post->transform()->SetPosition(Vec3(0, 0, 5));
        post->AddComponent<SphereCollider>()->radius = 0.3f;
    }
    Rigidbody* rootBody = Body(root, true);
    Rigidbody* armBody = Body(arm, true);
    // Looks up ownership through a ray cast down at the given spot, so the answer comes from the
    // physics world. The bodies are kinematic and stay where these rays expect them.
    auto owner = [&](float x, float z = 0) -> Rigidbody* {
        RaycastHit hit;
        if (!Physics::Raycast(Vec3(x, 5, z), Vec3(0, -1, 0), hit)) return nullptr;
        return hit.collider->attachedRigidbody();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        Rigidbody *root, *arm, *hand, *post;
    };
    // The order matters: each change acts on the state left by the one before, and each body
    // switched off is switched on again in the next case. With the arm's body off, the arm and
    // hand pass to the root; with the root's off, only the root's own sphere becomes scenery.
    const Case cases[] = {
        {"both bodies", [] {}, rootBody, armBody, armBody, nullptr},
        {"the arm's off", [&] { armBody->SetEnabled(false); }, rootBody, rootBody, rootBody, nullptr},
        {"the arm's back", [&] { armBody->SetEnabled(true); }, rootBody, armBody, armBody, nullptr},
        {"the root's off", [&] { rootBody->SetEnabled(false); }, nullptr, armBody, armBody, nullptr},
        {"the root's back", [&] { rootBody->SetEnabled(true); }, rootBody, armBody, armBody, nullptr},
    };
    for (const Case& c : cases) {
        c.change();
        // One step lets the world take in the change before ownership is looked up.
        Steps(1);
        EXPECT_EQ(owner(0), c.root) << c.what;
        EXPECT_EQ(owner(2), c.arm) << c.what;
        EXPECT_EQ(owner(4), c.hand) << c.what;
        EXPECT_EQ(owner(0, 5), c.post) << c.what;
    }
    Rigidbody* postBody = Body(post, true);
    Steps(1);
    EXPECT_EQ(owner(0, 5), postBody) << "scenery given a body";
}

// Shared start for the joint tests. The weight gets its body before its joint, and with no
// connected body set the joint holds it to a fixed point in the world.
class Joints : public PhysicsScene {
protected:
    // A 2 kg box hanging by a joint 1 m above its centre, from the world.
    ConfigurableJoint* Hang(float breakForce) {
        GameObject* go = Box("weight", Vec3(0, 5, 0), Vec3(0.4f, 0.4f, 0.4f));
        Body(go, false, 2);
        BuildScope scope;
        auto* j = go->AddComponent<ConfigurableJoint>();
        // The anchor is in the box's own space: with the centre at y = 5, the weight hangs from y
        // = 6.
        j->anchor = Vec3(0, 1, 0);
        j->breakForce = breakForce;
        return j;
    }
};

// The two cases lie on either side of the load of 2 × 9.81 = 19.62 N: 15 must give way and 25 must
// hold.
struct BreakCase {
    float breakForce;
    bool breaks;
};

class JointBreaks : public Joints, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(JointBreaks, AboveItsBreakForceOnly) {
    // Holding 2 kg against gravity takes 19.6 N.
    struct Listener : Component {
        int breaks = 0;
        float force = 0;
        void OnJointBreak(float f) {
            ++breaks;
            force = f;
        }
        // Binds the message name to the handler, which is how the break reaches this component.
        static void Messages(MessageTable& m) { m.On("OnJointBreak", &Listener::OnJointBreak); }
    };
    ConfigurableJoint* j = Hang(GetParam().breakForce);
    auto* listener = j->gameObject()->AddComponent<Listener>();
    // The joint is destroyed when it breaks, so j must not be used after the steps. The Ref then
    // tests false, and the body is fetched now, while j is still valid.
    Ref<ConfigurableJoint> ref = j;
    auto* rb = j->gameObject()->GetComponent<Rigidbody>();
    Steps(50);
    if (GetParam().breaks) {
        EXPECT_EQ(listener->breaks, 1);
        EXPECT_GT(listener->force, GetParam().breakForce);
        EXPECT_FALSE(ref) << "a broken joint is destroyed";
        // One second of free fall covers about 5 m, so a released weight is far below 3.
        EXPECT_LT(rb->transform()->position().y, 3) << "and the body falls";
    } else {
        EXPECT_EQ(listener->breaks, 0);
        ASSERT_TRUE(ref);
        EXPECT_NEAR(glm::length(ref->currentForce()), 19.62f, 0.5f);
        EXPECT_NEAR(rb->transform()->position().y, 5, 0.02f);
    }
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BreakCase.
void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << "break force " << c.breakForce;
}

INSTANTIATE_TEST_SUITE_P(Limits, JointBreaks, ::testing::Values(BreakCase{15, true}, BreakCase{25, false}),
                         PrintedCaseName());

// The lower bound matters as much as the upper: it shows that a limited joint really swings out to
// its 30° and that a free one isn't held back.
struct SwingCase {
    const char* label;
    ConfigurableJointMotion motion;
    float atLeast, atMost;  // widest swing from hanging straight, degrees
};

class JointSwings : public Joints, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(JointSwings, StayWithinTheirAngularMotion) {
    // Pushed sideways at 5 m/s, the weight would swing past level on a free hinge; a locked or limited
    // one gives only while its constraint catches up with the blow.
    const SwingCase& c = GetParam();
    // An infinite break force keeps the blow from snapping the joint, so only its angular motion
    // decides the swing.
    ConfigurableJoint* j = Hang(std::numeric_limits<float>::infinity());
    j->lowAngularXLimit = -30;
    j->highAngularXLimit = 30;
    // Only the x axis varies between cases. The push along z, 1 m below the anchor, turns the
    // weight about exactly that axis; the ±30° limits are set in every case but matter only for
    // Limited.
    j->SetAngularMotion(c.motion, ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked);
    Steps(2);
    auto* rb = j->GetComponent<Rigidbody>();
    // On a free hinge 5 m/s is enough to rise v² / (2 g) = 1.27 m, more than the 1 m arm, so the
    // weight passes level.
    rb->AddForce(Vec3(0, 0, 5), ForceMode::VelocityChange);
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        // The dot product of the two unit vectors is the cosine of the tilt. Rounding can carry it
        // just past 1, where acos returns NaN, hence the clamp. The widest angle is kept at every
        // step because the weight swings back.
        float cosine = glm::clamp(glm::dot(rb->transform()->up(), Vec3(0, 1, 0)), -1.0f, 1.0f);
        widest = std::max(widest, std::acos(cosine) * math::kRad2Deg);
    }
    EXPECT_GE(widest, c.atLeast) << c.label;
    EXPECT_LE(widest, c.atMost) << c.label;
}

void PrintTo(const SwingCase& c, std::ostream* os) {
    *os << c.label;
}

INSTANTIATE_TEST_SUITE_P(Motions, JointSwings,
                         ::testing::Values(SwingCase{"Locked", ConfigurableJointMotion::Locked, 0, 15},
                                           SwingCase{"Limited", ConfigurableJointMotion::Limited, 25, 36},
                                           SwingCase{"Free", ConfigurableJointMotion::Free, 90, 180}),
                         PrintedCaseName());

// A push far off a body's centre (a blast tens of metres away) spins it no faster than its
// maximum within the step too: a chain of bodies stays joined and is not flung off.
TEST_F(Joints, AFarOffPushSpinsAChainNoFasterThanItsMaximum) {
    ConfigurableJoint* top = Hang(1e9f);
    Rigidbody* upper = top->GetComponent<Rigidbody>();
    GameObject* low = Box("lower", Vec3(0, 4, 0), Vec3(0.4f, 0.4f, 0.4f));
    Rigidbody* lower = Body(low, false, 2);
    {
        BuildScope scope;
        auto* link = low->AddComponent<ConfigurableJoint>();
        // The link sits at y = 4.5, halfway between the two centres, which are 1 m apart.
        link->anchor = Vec3(0, 0.5f, 0);
        link->connectedBody = upper;
    }
    Steps(5);
    // The lever arm is 300 m, so without a cap a single step would spin the small box at thousands
    // of radians per second, and its anchor would tear the chain along.
    lower->AddForceAtPosition(Vec3(100, 100, 0), Vec3(-300, 4, 0), ForceMode::Acceleration);
    float fastest = 0;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        fastest = std::max(fastest, glm::length(lower->velocity()));
    }
    EXPECT_LT(fastest, 10) << "a push of 2 m/s in one step, and a spin of at most 7 rad/s";
    // Hanging at rest, the lower box is 1 m from the upper one's starting point; 1.6 allows for
    // swinging but not for a chain pulled apart.
    EXPECT_LT(glm::distance(lower->transform()->position(), Vec3(0, 5, 0)), 1.6f)
        << "still hanging by the chain";
}

TEST_F(Joints, BreakTorqueAndReconnection) {
    ConfigurableJoint* j = Hang(1e9f);
    j->SetAngularMotion(ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                        ConfigurableJointMotion::Locked);
    // With the break force out of reach, only torque can break this joint. Hanging straight below
    // its anchor, the weight puts almost none on it, so it survives the first five steps.
    j->breakTorque = 5;
    Steps(5);
    ASSERT_TRUE(j->built());
    // A push sideways is resisted by the locked axes until the torque limit gives.
    Ref<ConfigurableJoint> ref = j;
    // 50 m/s² on 2 kg is 100 N, acting 1 m below the anchor: about 100 N·m against a limit of 5.
    j->gameObject()->GetComponent<Rigidbody>()->AddForce(Vec3(50, 0, 0), ForceMode::Acceleration);
    Steps(2);
    EXPECT_FALSE(ref);

    // Reconnected to another body, a joint drags it along.
    GameObject* a = Box("a", Vec3(0, 8, 0), Vec3(0.5f, 0.5f, 0.5f));
    // Kinematic, so it stays at y = 8 and goes where its transform is put, whatever hangs from it.
    Rigidbody* ra = Body(a, true);
    GameObject* b = Box("b", Vec3(0, 7, 0), Vec3(0.5f, 0.5f, 0.5f));
    Body(b);
    ConfigurableJoint* link;
    {
        BuildScope scope;
        link = b->AddComponent<ConfigurableJoint>();
        link->anchor = Vec3(0, 0.5f, 0);
    }
    Steps(10);
    EXPECT_NEAR(b->transform()->position().y, 7, 0.02f) << "held by the world";
    // Connect first, then move: the joining point is fixed while a is still at x = 0, 0.5 m below
    // its centre, and so travels with it to (3, 7.5, 0). If it were taken after the move, b would
    // simply stay where it was.
    link->SetConnectedBody(ra);
    a->transform()->SetPosition(Vec3(3, 8, 0));
    Steps(30);
    // Checks the anchor point and not b's centre, so any swing of b about that point doesn't
    // affect the result.
    Vec3 held = b->transform()->TransformPoint(link->anchor);
    EXPECT_NEAR(held.x, 3, 0.02f) << "held at the point of the body it is now joined to";
    EXPECT_NEAR(held.y, 7.5f, 0.02f);
}

}  // namespace
}  // namespace us::test
