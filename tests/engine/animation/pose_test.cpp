/*
 * Checks the pose an animator writes to its bones: layer blending, cross fades, root motion and
 * inverse kinematics. Most tests build a controller from small clips, make a rig, run a number of
 * frames at 60 a second and compare bone or body transforms with values worked out by hand. The
 * limb tests call the two-bone solver directly on a rig without a controller, so they start from
 * the rest pose. The IK test joins both: a component sets hand goals from the animator's callback,
 * and the result is read after the frames.
 */
#include <gtest/gtest.h>

#include "engine/animation/TwoBoneIK.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "tests/CaseNames.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace us::test {
namespace {

using Type = AnimatorControllerParameterType;

// Compares component by component, not by distance. The default tolerance is a millimetre in the
// rig's metres.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct LayerCase {
    const char* name;
    AnimatorLayerBlendingMode mode;
    // Weights above 1 act as 1: the case with 1.5 expects the upper layer's 80 degrees and no
    // overshoot.
    float weight;
    bool maskedOut;
    float expectedDegrees;
};

class LayerWeights : public ::testing::TestWithParam<LayerCase> {};

// With the base at 20 degrees, an override at weight 0.5 gives 20 + (80 - 20) * 0.5 = 50, while an
// additive layer at 0.5 gives 20 + 30 * 0.5 = 35.
TEST_P(LayerWeights, BlendTheUpperLayerOverTheBase) {
    const LayerCase& p = GetParam();
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    c->AddLayer("Base").AddState("Stand", Hold("stand", "Spine", 20));
    auto& upper = c->AddLayer("Upper");
    upper.blendingMode = p.mode;
    // A mask lists the bones its layer may write, so naming just the hips keeps the layer off the
    // spine. Left empty, it limits nothing.
    if (p.maskedOut) upper.mask = {"Hips"};
    if (p.mode == AnimatorLayerBlendingMode::Additive) {
        // Adds its change from the first key: 0 to 30 degrees, held at the end.
        auto recoil = Clip("recoil", 0.1f, false);
        // Key times are fractions of the clip, so the second key falls at 0.1 s.
        recoil->AddRotationKey("Spine", 0, math::Identity())
            .AddRotationKey("Spine", 1, math::Euler(30, 0, 0));
        upper.AddState("Recoil", recoil);
    } else {
        upper.AddState("Aim", Hold("aim", "Spine", 80));
    }
    Rig r = MakeRig(c);
    r.animator->SetLayerWeight(1, p.weight);
    // 0.2 s, twice the length of the recoil clip, so the additive cases are measured on its held
    // last key.
    engine.RunFrames(12);
    EXPECT_NEAR(PitchOf(*r.Bone("Spine")), p.expectedDegrees, 0.01f);
}

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

using M = AnimatorLayerBlendingMode;
INSTANTIATE_TEST_SUITE_P(Cases, LayerWeights,
                         ::testing::Values(LayerCase{"Off", M::Override, 0, false, 20},
                                           LayerCase{"Half", M::Override, 0.5f, false, 50},
                                           LayerCase{"Full", M::Override, 1, false, 80},
                                           LayerCase{"OverOne", M::Override, 1.5f, false, 80},
                                           LayerCase{"MaskedOut", M::Override, 1, true, 20},
                                           LayerCase{"AdditiveFull", M::Additive, 1, false, 50},
                                           LayerCase{"AdditiveHalf", M::Additive, 0.5f, false, 35}),
                         PrintedCaseName());

TEST(Pose, CrossFadeBlendsAndOnlyAnimatedChannelsAreWritten) {
    Engine engine;
    auto idle = Hold("idle", "Spine", 0);
    auto crouch = Hold("crouch", "Spine", 60);
    // Only this clip has a position key for the hips, so the fade has to blend a channel that one
    // side lacks.
    crouch->AddPositionKey("Hips", 0, {0, 0.8f, 0});
    auto c = std::make_shared<AnimatorController>("c");
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", idle);
    base.AddState("Crouch", crouch);
    Rig r = MakeRig(c);
    engine.Frame();
    // Nothing animates the spine's position: it stays where the game puts it.
    r.Bone("Spine")->SetLocalPosition({0, 0.35f, 0});
    r.animator->CrossFadeInFixedTime("Crouch", 0.5f);
    // Half of the 0.5 s fade: the spine is midway between 0 and 60 degrees, and the hips between
    // 1.0 and 0.8.
    engine.RunFrames(15);
    EXPECT_NEAR(PitchOf(*r.Bone("Spine")), 30, 0.6f);
    // Idle does not move the hips: its side of the blend holds their rest position.
    EXPECT_NEAR(r.Bone("Hips")->localPosition().y, 0.9f, 0.01f);
    // 35 frames since the request, past the 30 of the fade, so the crouch alone sets the pose.
    engine.RunFrames(20);
    EXPECT_NEAR(PitchOf(*r.Bone("Spine")), 60, 0.01f);
    EXPECT_NEAR(r.Bone("Hips")->localPosition().y, 0.8f, 1e-5f);
    EXPECT_EQ(r.Bone("Spine")->localPosition(), Vec3(0, 0.35f, 0));
}

struct RootCase {
    const char* name;
    float yawDegrees;
    float speed;
    bool apply;
    Vec3 expected;
};

class RootMotion : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootMotion, MovesTheBodyByVelocityTimesTime) {
    const RootCase& p = GetParam();
    Engine engine;
    auto walk = Clip("walk", 1.0f);
    walk->rootVelocity = {0, 0, 1.5f};
    auto c = std::make_shared<AnimatorController>("c");
    c->AddLayer("Base").AddState("Walk", walk);
    Rig r = MakeRig(c, p.apply);
    // Starting away from the origin shows that the motion is added to the body's position and does
    // not replace it.
    r.body->transform()->SetPosition({2, 0, 2});
    r.body->transform()->SetEulerAngles({0, p.yawDegrees, 0});
    r.animator->speed = p.speed;
    // One second, so the distance moved equals the speed: 1.5 m, or 3 m at animator speed 2.
    engine.RunFrames(60);
    ExpectNear(r.body->transform()->position() - Vec3(2, 0, 2), p.expected);
    // The motion is reported whether or not it is applied.
    Vec3 v = math::Euler(0, p.yawDegrees, 0) * Vec3(0, 0, 1.5f * p.speed);
    // The velocity is in world space and includes the animator's speed. The delta covers just the
    // last frame: at 3 m/s that is 0.05 m.
    ExpectNear(r.animator->velocity(), v);
    ExpectNear(r.animator->deltaPosition(), v / 60.0f, 1e-5f);
}

void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RootMotion,
                         ::testing::Values(RootCase{"Forward", 0, 1, true, {0, 0, 1.5f}},
                                           RootCase{"TurnedRight", 90, 1, true, {1.5f, 0, 0}},
                                           RootCase{"Faster", 0, 2, true, {0, 0, 3}},
                                           RootCase{"NotApplied", 0, 1, false, {0, 0, 0}}),
                         PrintedCaseName());

TEST(RootMotion, GoesThroughTheCharacterMoverWhenThereIsOne) {
    for (bool withMover : {true, false}) {
        Engine engine;
        Physics::Install(engine);
        auto box = [](Vec3 at, Vec3 size) {
            BuildScope scope;
            GameObject* g = GameObject::Create("box");
            g->transform()->SetPosition(at);
            g->AddComponent<BoxCollider>()->size = size;
        };
        // A floor with its top at y = 0, level with the body's origin, so the mover has ground to
        // stand on.
        box({0, -0.5f, 0}, {40, 1, 40});
        box({0, 1, 3}, {4, 2, 0.2f});  // a wall whose near face is at z = 2.9
        auto walk = Clip("walk");
        walk->rootVelocity = {0, 0, 1.5f};
        auto c = std::make_shared<AnimatorController>("c");
        c->AddLayer("Base").AddState("Walk", walk);
        Rig r = MakeRig(c);
        CharacterMover* mover = nullptr;
        if (withMover) mover = r.body->AddComponent<CharacterMover>();
        engine.RunFrames(180);  // 4.5 m of walking
        float z = r.body->transform()->position().z;
        if (withMover) {
            EXPECT_GT(z, 2.5f);
            // The mover stops when its surface meets the wall, which leaves its centre one radius
            // short of the near face. One centimetre is allowed for contact error.
            EXPECT_LE(z, 2.9f - mover->radius + 0.01f);
            EXPECT_TRUE(mover->isGrounded());
        } else {
            // Without a mover the root motion goes straight to the transform, and the wall does
            // not hold it back.
            EXPECT_NEAR(z, 4.5f, 1e-3f);
        }
    }
}

TEST(RootMotion, TurnsAndFollowsTheBlendOfItsClips) {
    Engine engine;
    auto stand = Clip("stand", 1.0f), run = Clip("run", 0.5f);
    run->rootVelocity = {0, 0, 2};
    run->rootAngularVelocity = 90;
    auto tree = std::make_shared<BlendTree>(BlendTree::Type::Simple1D, "Speed");
    tree->AddChild(stand, 0).AddChild(run, 1);
    auto c = std::make_shared<AnimatorController>("c");
    c->AddParameter("Speed", Type::Float, 0.5f);
    c->AddLayer("Base").AddState("Move", tree);
    Rig r = MakeRig(c);
    engine.RunFrames(60);
    // Half of the run: 1 m/s on an arc turning 45 deg/s, so 45 degrees after a second, on
    // a circle of radius 4 / pi.
    EXPECT_NEAR(r.body->transform()->eulerAngles().y, 45, 0.01f);
    // Radius is speed over turning rate: 1 / 0.785 = 1.27 m. After 45 degrees the body should be
    // at about x = 0.37, z = 0.90. The wider tolerance allows for an arc summed up from 60 frames.
    float radius = 1.0f / (45 * math::kDeg2Rad);
    float angle = 45 * math::kDeg2Rad;
    ExpectNear(r.body->transform()->position(), {radius * (1 - std::cos(angle)), 0, radius * std::sin(angle)},
               0.02f);
}

// Puts the left hand on a goal in each IK pass it is given.
class HandOnGoal : public Component {
public:
    Vec3 target{0, 0, 0};
    Quat rotation = math::Euler(0, 0, 90);
    float weight = 1;
    std::vector<int> passes;
    void OnAnimatorIK(int layer) override {
        // The goals are set again in each pass because they do not persist: the weight reads 0
        // once the frame is over.
        passes.push_back(layer);
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::LeftHand, target);
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
        a->SetIKRotation(AvatarIKGoal::LeftHand, rotation);
        a->SetIKRotationWeight(AvatarIKGoal::LeftHand, weight);
    }
};

std::shared_ptr<AnimatorController> ArmController() {
    // The arm is animated (held straight), so each frame's IK starts from the animated pose.
    auto hold = Clip("hold");
    for (const char* bone : {"Shoulder_L", "Elbow_L", "Hand_L"})
        hold->AddRotationKey(bone, 0, math::Identity());
    auto c = std::make_shared<AnimatorController>("arm");
    auto& base = c->AddLayer("Base");
    base.ikPass = true;
    base.AddState("Hold", hold);
    // Sits between the two IK layers, so the recorded passes must skip index 1. The third layer
    // has no states and still gets its pass.
    c->AddLayer("NoIK");
    c->AddLayer("Hands").ikPass = true;
    return c;
}

TEST(IK, PassesRunOnIKLayersAndTheHandGoalIsApplied) {
    for (float weight : {1.0f, 0.5f}) {
        Engine engine;
        Rig r = MakeRig(ArmController());
        auto* driver = r.body->AddComponent<HandOnGoal>();
        // About 0.47 m from the shoulder and so within the arm's 0.6 m; the hand can reach it
        // exactly.
        driver->target = {-0.4f, 1.2f, 0.3f};
        driver->weight = weight;
        engine.RunFrames(3);
        // Three frames with a pass for layer 0 and then layer 2 in each. Although both set the
        // goal, its weight counts once: at 0.5 the hand ends halfway, at (-0.6, 1.35, 0.15), not
        // three quarters of the way.
        EXPECT_EQ(driver->passes, (std::vector<int>{0, 2, 0, 2, 0, 2}));
        Transform* hand = r.animator->GetBoneTransform(HumanBodyBones::LeftHand);
        ASSERT_EQ(hand, r.Bone("Hand_L"));
        // The animated hand is at (-0.8, 1.5, 0); the weight blends towards the goal.
        ExpectNear(hand->position(), glm::mix(Vec3(-0.8f, 1.5f, 0), driver->target, weight));
        // The rotation equals the goal at full weight; at 0.5 it would lie between the animated
        // one and the goal.
        if (weight == 1) {
            EXPECT_NEAR(math::Angle(hand->rotation(), driver->rotation), 0, 0.05f);
        }
        EXPECT_FLOAT_EQ(r.animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
        ExpectNear(r.animator->bodyPosition(), {0, 1, 0});
    }
}

struct LimbCase {
    const char* name;
    Vec3 target;
    Vec3 expectedHand;
};

class TwoBoneLimb : public ::testing::TestWithParam<LimbCase> {};

TEST_P(TwoBoneLimb, ReachesAsFarAsItsBonesAllow) {
    Engine engine;
    Rig r = MakeRig(nullptr);
    Transform *shoulder = r.Bone("Shoulder_L"), *elbow = r.Bone("Elbow_L"), *hand = r.Bone("Hand_L");
    // Solved once on the rest pose with no frame run. A target beyond 0.6 m is met by a straight
    // arm pointing at it: 1 m below the shoulder, the hand stops at 1.5 - 0.6 = 0.9.
    SolveTwoBoneIK(*shoulder, *elbow, *hand, GetParam().target, 1, {0, -0.5f, -1});
    ExpectNear(hand->position(), GetParam().expectedHand);
    // The solver may turn the bones but not stretch them, so both must keep their 0.3 m even when
    // the target is out of reach.
    EXPECT_NEAR(glm::length(elbow->position() - shoulder->position()), 0.3f, 1e-4f);
    EXPECT_NEAR(glm::length(hand->position() - elbow->position()), 0.3f, 1e-4f);
}

void PrintTo(const LimbCase& c, std::ostream* os) {
    *os << c.name;
}

// The shoulder is at (-0.2, 1.5, 0); the arm, 0.6 m long, points along -x.
INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneLimb,
                         ::testing::Values(LimbCase{"Reachable", {-0.4f, 1.2f, 0.3f}, {-0.4f, 1.2f, 0.3f}},
                                           LimbCase{"BendsAStraightArm", {-0.5f, 1.5f, 0}, {-0.5f, 1.5f, 0}},
                                           LimbCase{"TooFarAlongTheArm", {-2, 1.5f, 0}, {-0.8f, 1.5f, 0}},
                                           LimbCase{"TooFarBelow", {-0.2f, 0.5f, 0}, {-0.2f, 0.9f, 0}}),
                         PrintedCaseName());

TEST(TwoBoneLimbHint, BendsAStraightArmTowardsTheHint) {
    for (float side : {-1.0f, 1.0f}) {
        Engine engine;
        Rig r = MakeRig(nullptr);
        SolveTwoBoneIK(*r.Bone("Shoulder_L"), *r.Bone("Elbow_L"), *r.Bone("Hand_L"), {-0.5f, 1.5f, 0}, 1,
                       {0, 0, side});
        // Shoulder, elbow and hand form a triangle with sides of 0.3 m, so the elbow stands 0.3 *
        // sin 60 = 0.26 m off the line. Multiplying by the side lets one check serve both
        // directions.
        EXPECT_GT(r.Bone("Elbow_L")->position().z * side, 0.2f);
    }
}

}  // namespace
}  // namespace us::test
