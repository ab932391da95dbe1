/*
 * Checks how clips are sampled, when their events fire and how blend trees share out weight.
 * Sampling, blend weights and name hashes are tested by direct calls, while the event tests play a
 * clip through an animator on a small rig and let an EventCounter on the same object record the
 * messages. Frame counts stand for time at 60 frames a second. The counter has to be added before
 * the frames run, since events are sent while the clip plays.
 */
#include <gtest/gtest.h>

#include "tests/CaseNames.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace us::test {
namespace {

struct SampleCase {
    bool loop;
    float normalizedTime;
    float expectedDegrees;
    float expectedY;
};

class ClipSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ClipSampling, InterpolatesKeysAndWrapsOnlyWhenLooping) {
    // Keys at 0.25 (0 deg, y 0) and 0.75 (90 deg, y 1): the first and last key are not at
    // the ends, so looping wraps between them across the loop point.
    AnimationClip c("c", 1.0f, GetParam().loop);
    c.AddKey("Arm", 0.75f, {0, 1, 0}, math::Euler(90, 0, 0));
    // Added after the later key, so sampling has to go by key time and not by insertion order.
    c.AddKey("Arm", 0.25f, {0, 0, 0}, math::Euler(0, 0, 0));
    const BoneTrack& t = c.tracks().at(0);
    // Looping time 1.5 must sample like 0.5, while 3.0 without looping holds the last key. Across
    // the loop point the gap runs from 0.75 to 1.25: at 0.875 a quarter of it has passed, giving
    // 90 * 0.75 = 67.5 degrees and y 0.75.
    float phase = c.Phase(GetParam().normalizedTime);
    // The angle to the identity is the size of the rotation, without axis or sign. At 0.875 a
    // normalised lerp gives about 68.4 degrees instead of 67.5, which the tolerance has to admit.
    float deg = math::Angle(c.SampleRotation(t, phase), math::Identity());
    EXPECT_NEAR(deg, GetParam().expectedDegrees, 1.0f);  // normalised lerp: not uniform in angle
    EXPECT_NEAR(c.SamplePosition(t, phase).y, GetParam().expectedY, 1e-5f);
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// parameter type.
void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << (c.loop ? "looping" : "once") << " at " << c.normalizedTime;
}

INSTANTIATE_TEST_SUITE_P(Keys, ClipSampling,
                         ::testing::Values(SampleCase{true, 0.5f, 45, 0.5f},  // between the keys
                                           SampleCase{true, 1.5f, 45, 0.5f},  // a later loop
                                           SampleCase{true, 1.0f, 45, 0.5f},  // across the loop point
                                           SampleCase{true, 0.875f, 67.5f, 0.75f},
                                           SampleCase{false, 0.0f, 0, 0},   // held before the first key
                                           SampleCase{false, 0.9f, 90, 1},  // held after the last
                                           SampleCase{false, 3.0f, 90, 1}),
                         PrintedCaseName());

struct EventCase {
    const char* name;
    bool loop;
    float length;
    // A fraction of the clip's length, not seconds: 0.25 in a 0.5 s clip is reached after 0.125 s
    // at speed 1.
    float eventTime;
    float speed;
    // Chosen to stay clear of loop boundaries. An event at 0 fires at 0, 0.5, 1 and 1.5 s, and
    // frame 120 would reach a fifth; an event at 1 needs 2 s to have passed for its fourth, hence
    // 121.
    int frames;
    int expected;
};

class ClipEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(ClipEvents, FireOncePerLoop) {
    const EventCase& p = GetParam();
    Engine engine;
    auto clip = Clip("walk", p.length, p.loop);
    clip->AddEvent(p.eventTime, "Step");
    auto c = std::make_shared<AnimatorController>("c");
    c->AddLayer("Base").AddState("Walk", clip);
    Rig r = MakeRig(c);
    r.animator->speed = p.speed;
    auto* counter = r.body->AddComponent<EventCounter>();
    // One frame may cover several loops: with a 0.01 s clip it spans about 1.67 of them, and 60
    // frames must still deliver 100 events, none skipped or sent twice.
    engine.RunFrames(p.frames);
    EXPECT_EQ(counter->steps, p.expected);
}

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

// 120 frames are 2 s: four loops of a 0.5 s clip.
INSTANTIATE_TEST_SUITE_P(Cases, ClipEvents,
                         ::testing::Values(EventCase{"Loop", true, 0.5f, 0.25f, 1, 120, 4},
                                           EventCase{"LoopAtStart", true, 0.5f, 0.0f, 1, 119, 4},
                                           EventCase{"LoopAtEnd", true, 0.5f, 1.0f, 1, 121, 4},
                                           EventCase{"Fast", true, 0.5f, 0.25f, 2, 120, 8},
                                           EventCase{"ManyLoopsPerFrame", true, 0.01f, 0.5f, 1, 60, 100},
                                           EventCase{"Once", false, 0.5f, 0.25f, 1, 120, 1},
                                           EventCase{"OnceAtEnd", false, 0.5f, 1.0f, 1, 120, 1},
                                           EventCase{"NotReached", false, 2.0f, 0.75f, 1, 60, 0}),
                         PrintedCaseName());

TEST(ClipEvents, CarryTheirArgumentAndReportAMissingReceiverOnlyWhenAsked) {
    Engine engine;
    auto clip = Clip("attack", 1.0f, false);
    clip->AddEvent(0.1f, "Value", 2.5f);
    clip->AddEvent(0.2f, "DeActiveKick");
    clip->AddEvent(0.3f, "Optional", {}, SendMessageOptions::DontRequireReceiver);
    auto c = std::make_shared<AnimatorController>("c");
    c->AddLayer("Base").AddState("Attack", clip);
    Rig r = MakeRig(c);
    auto* counter = r.body->AddComponent<EventCounter>();
    LogCapture log;
    // Half a second passes all three events. The first finds its receiver, the second finds none
    // and logs the one error, and the third finds none but does not require one.
    engine.RunFrames(30);
    EXPECT_EQ(counter->values, std::vector<float>{2.5f});
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("DeActiveKick"));
}

TEST(ClipEvents, OfABlendTreeComeFromItsHeaviestClip) {
    Engine engine;
    auto walk = Clip("walk", 1.0f), run = Clip("run", 0.5f);
    // The clips send different messages, so the counter shows which clip an event came from.
    walk->AddEvent(0.5f, "Step");
    run->AddEvent(0.5f, "Value", 1.0f);
    auto tree = std::make_shared<BlendTree>(BlendTree::Type::Simple1D, "Speed");
    tree->AddChild(walk, 0.0f).AddChild(run, 1.0f);
    auto c = std::make_shared<AnimatorController>("c");
    c->AddParameter("Speed", AnimatorControllerParameterType::Float, 0.25f);
    c->AddLayer("Base").AddState("Move", tree);
    Rig r = MakeRig(c);
    auto* counter = r.body->AddComponent<EventCounter>();
    engine.RunFrames(120);
    EXPECT_GT(counter->steps, 0);
    EXPECT_TRUE(counter->values.empty());
    // The tree's length is the weighted mean of its clips: 0.875 s at 0.25.
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo(0).length, 0.875f, 1e-5f);
}

struct WeightCase {
    const char* name;
    BlendTree::Type type;
    Vec2 at;
    // In the order the children are added, not by threshold. The test indexes it without a check,
    // so it needs three entries for a 1D tree and five for a 2D one.
    std::vector<float> expected;
};

class BlendWeights : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BlendWeights, SumToOneAndFavourTheNearestChildren) {
    const WeightCase& p = GetParam();
    BlendTree t(p.type, "x", "y");
    auto c = Clip("c");
    if (p.type == BlendTree::Type::Simple1D) {
        // Added out of order on purpose.
        t.AddChild(c, 1.0f).AddChild(c, -1.0f).AddChild(c, 0.0f);
    } else {
        // Centre, forward, right, back, left.
        for (Vec2 pos : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0), Vec2(0, -1), Vec2(-1, 0)})
            t.AddChild(c, pos);
    }
    std::vector<float> w(t.children().size());
    // In 1D, 0.25 lies between the thresholds 0 and 1, so the child at 1 gets 0.25 and the child
    // at 0 gets 0.75. Outside the thresholds the nearest end takes the full weight.
    t.Weights(p.at.x, p.at.y, w);
    float sum = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_NEAR(w[i], p.expected[i], 1e-4f) << "child " << i;
        sum += w[i];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
}

void PrintTo(const WeightCase& c, std::ostream* os) {
    *os << c.name;
}

using T = BlendTree::Type;
INSTANTIATE_TEST_SUITE_P(
    Trees, BlendWeights,
    ::testing::Values(WeightCase{"OneDBetween", T::Simple1D, {0.25f, 0}, {0.25f, 0, 0.75f}},
                      WeightCase{"OneDOnAThreshold", T::Simple1D, {-1, 0}, {0, 1, 0}},
                      WeightCase{"OneDBelow", T::Simple1D, {-5, 0}, {0, 1, 0}},
                      WeightCase{"OneDAbove", T::Simple1D, {5, 0}, {1, 0, 0}},
                      WeightCase{"TwoDOnAPoint", T::Freeform2D, {1, 0}, {0, 0, 1, 0, 0}},
                      WeightCase{"TwoDCentre", T::Freeform2D, {0, 0}, {1, 0, 0, 0, 0}},
                      WeightCase{"TwoDHalfway", T::Freeform2D, {0.5f, 0}, {0.5f, 0, 0.5f, 0, 0}},
                      WeightCase{"TwoDBeyond", T::Freeform2D, {3, 0}, {0, 0, 1, 0, 0}}),
    PrintedCaseName());

TEST(NameHash, IsStableAndSharedWithTheGame) {
    static_assert(Animator::StringToHash("") == 0);
    // The standard CRC-32 check value.
    static_assert(uint32_t(Animator::StringToHash("123456789")) == 0xCBF43926u);
    EXPECT_NE(Animator::StringToHash("IsShoot"), Animator::StringToHash("IsReload"));
    // Both functions must agree, so that a hash made by one can be looked up with the other.
    EXPECT_EQ(Animator::StringToHash("HorAimAngle"), NameHash("HorAimAngle"));
}

}  // namespace
}  // namespace us::test
