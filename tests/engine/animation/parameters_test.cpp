/*
 * Checks how animator parameters behave: damped floats, triggers, wrong names or types, and values
 * set while the animator is disabled. The damping tests hand SetFloat their own time step and run
 * no engine frames, so the frame rate under test is just a number. The trigger tests do run
 * frames, because a trigger is consumed when the state machine takes a transition, and they read
 * both the current state and the trigger afterwards. Parameters are declared on the controller
 * before the rig is made and set on the animator after that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/CaseNames.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace us::test {
namespace {

using Type = AnimatorControllerParameterType;

struct DampCase {
    float dampTime;
    int hz;
};

class DampedFloat : public ::testing::TestWithParam<DampCase> {};

// A damped float follows a critically damped approach: (1 + wt) e^(-wt) of the distance
// remains after t seconds, w = 2 / dampTime, whatever the frame rate.
TEST_P(DampedFloat, ApproachesItsTargetWithoutOvershootAtAnyFrameRate) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    c->AddParameter("Aim", Type::Float);
    Rig r = MakeRig(c);
    const float damp = GetParam().dampTime, dt = 1.0f / float(GetParam().hz);
    auto remaining = [&](float t) {
        float w = 2.0f / damp;
        return (1 + w * t) * std::exp(-w * t);
    };
    float prev = 0;
    // Three damp times, so wt ends near 6 and 7 * e^-6, about 1.7 %, of the distance remains: the
    // value should be close to 9.83. At 0.15 s and 60 Hz this takes 27 frames.
    int frames = int(std::lround(3 * damp / dt));
    for (int i = 1; i <= frames; ++i) {
        r.animator->SetFloat("Aim", 10, damp, dt);
        float v = r.animator->GetFloat("Aim");
        // An assertion rather than an expectation, so a bad curve stops at its first wrong frame
        // instead of failing on every later one.
        ASSERT_GE(v, prev) << "frame " << i;
        ASSERT_LE(v, 10.0f) << "frame " << i;
        prev = v;
        // About one damp time into the run, where wt is near 2 and 3 * e^-2, some 41 %, remains.
        // The value is still moving fast here, so the tolerance is wider than at the end.
        if (i == frames / 3) {
            EXPECT_NEAR(v, 10 * (1 - remaining(float(i) * dt)), 0.3f);
        }
    }
    EXPECT_NEAR(prev, 10 * (1 - remaining(float(frames) * dt)), 0.1f);
    EXPECT_GT(prev, 9.7f);
}

void PrintTo(const DampCase& c, std::ostream* os) {
    *os << "damp " << c.dampTime << " s at " << c.hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Rates, DampedFloat,
                         ::testing::Values(DampCase{0.15f, 60}, DampCase{0.15f, 30}, DampCase{0.15f, 144},
                                           DampCase{0.05f, 60}, DampCase{0.5f, 60}),
                         PrintedCaseName());

TEST(DampedFloat, UndampedSetOrZeroDampTimeJumpsAndForgetsTheMotion) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    c->AddParameter("Aim", Type::Float, 2.0f);
    Rig r = MakeRig(c);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Aim"), 2.0f);
    // Five steps leave the value on its way to 10 with some speed built up, which the undamped set
    // must drop along with the value.
    for (int i = 0; i < 5; ++i)
        r.animator->SetFloat("Aim", 10, 0.15f, 1.0f / 60);
    r.animator->SetFloat("Aim", 4);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Aim"), 4.0f);
    // No speed left over from the earlier approach: a damped step to the same value stays.
    r.animator->SetFloat("Aim", 4, 0.15f, 1.0f / 60);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Aim"), 4.0f);
    // With no damp time, w = 2 / dampTime has no finite value, so the parameter has to jump
    // instead of following the curve.
    r.animator->SetFloat("Aim", -1, 0.0f, 1.0f / 60);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Aim"), -1.0f);
}

// Three empty states chained by the same trigger.
std::shared_ptr<AnimatorController> TriggerChain() {
    auto c = std::make_shared<AnimatorController>("chain");
    c->AddParameter("Go", Type::Trigger);
    auto& base = c->AddLayer("Base");
    // Zero duration completes the change in the frame that starts it. Both transitions wait for
    // the same trigger, so one that stayed set would carry the machine from A through B to C.
    base.AddState("A").AddTransition("B").When("Go", AnimatorConditionMode::If).FixedDuration(0);
    base.AddState("B").AddTransition("C").When("Go", AnimatorConditionMode::If).FixedDuration(0);
    base.AddState("C");
    return c;
}

TEST(Trigger, IsConsumedByTheOneTransitionItFires) {
    Engine engine;
    Rig r = MakeRig(TriggerChain());
    r.animator->SetTrigger("Go");
    EXPECT_TRUE(r.animator->GetBool("Go"));
    // One frame is enough to reach B; the other two give a trigger that was not consumed the time
    // to go on to C.
    engine.RunFrames(3);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_FALSE(r.animator->GetBool("Go"));

    r.animator->SetTrigger("Go");
    // Cleared before a frame has run, so no transition gets to see it.
    r.animator->ResetTrigger("Go");
    engine.RunFrames(2);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));

    // Clearing a trigger with SetBool, as the game does from a state behaviour.
    r.animator->SetTrigger("Go");
    r.animator->SetBool("Go", false);
    engine.Frame();
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));

    r.animator->SetTrigger(Animator::StringToHash("Go"));
    engine.Frame();
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("C"));
}

TEST(Trigger, StaysSetUntilATransitionCanTakeIt) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    c->AddParameter("Go", Type::Trigger).AddParameter("Ready", Type::Bool);
    auto& base = c->AddLayer("Base");
    base.AddState("A")
        .AddTransition("B")
        .When("Go", AnimatorConditionMode::If)
        .When("Ready", AnimatorConditionMode::If)
        .FixedDuration(0);
    base.AddState("B");
    Rig r = MakeRig(c);
    r.animator->SetTrigger("Go");
    // The conditions of a transition must hold together. A half-satisfied one must leave the
    // trigger alone, or the event would be lost before Ready comes true.
    engine.RunFrames(10);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(r.animator->GetBool("Go"));
    r.animator->SetBool("Ready", true);
    engine.Frame();
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_FALSE(r.animator->GetBool("Go"));
}

TEST(Parameters, UnknownOrMistypedAccessWarnsOnceAndChangesNothing) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    // Defaults are given as floats for other types too: 1.0 makes the bool start as true.
    c->AddParameter("Speed", Type::Float, 1.5f).AddParameter("IsDead", Type::Bool, 1.0f);
    Rig r = MakeRig(c);
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        r.animator->SetFloat("Missing", 1);
        r.animator->SetBool("Speed", true);    // a float
        r.animator->SetFloat("IsDead", 0.0f);  // a bool
        r.animator->SetTrigger("Speed");
    }
    // Twelve bad calls give three warnings, one for each parameter name: setting "Speed" as a bool
    // and as a trigger shares a single warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(r.animator->GetBool("IsDead"));
    // A set under an unknown name must not create the parameter.
    EXPECT_FALSE(r.animator->HasParameter(Animator::StringToHash("Missing")));
    EXPECT_TRUE(r.animator->HasParameter(Animator::StringToHash("Speed")));
}

TEST(Parameters, AreKeptWhileTheAnimatorIsDisabled) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    c->AddParameter("location", Type::Float);
    Rig r = MakeRig(c);
    r.animator->SetEnabled(false);
    r.animator->SetFloat("location", 3);
    // The value must outlast both the disabled frames and the enabling that follows, and not fall
    // back to its default.
    engine.RunFrames(2);
    r.animator->SetEnabled(true);
    engine.Frame();
    EXPECT_FLOAT_EQ(r.animator->GetFloat("location"), 3.0f);
}

}  // namespace
}  // namespace us::test
