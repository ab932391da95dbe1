/*
 * Checks how an animator moves between states: cross fades, exit times, any-state transitions,
 * state behaviours, playback speed and faulty controllers. The tests build a controller, make a
 * rig from it, request a change through the animator or a parameter, and step the engine at 60
 * frames a second. Many expectations are exact frame numbers or normalised times, so the order of
 * request and frame matters: a request made before a frame already takes effect in that frame.
 * States added first on a layer are where it starts.
 */
#include <gtest/gtest.h>

#include "tests/CaseNames.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace us::test {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// Idle (1 s) and Run (2 s), looping, on a layer named "Base Layer".
std::shared_ptr<AnimatorController> IdleRun() {
    auto c = std::make_shared<AnimatorController>("locomotion");
    auto& base = c->AddLayer("Base Layer");
    base.AddState("Idle", Clip("idle", 1.0f));
    base.AddState("Run", Clip("run", 2.0f));
    return c;
}

struct FadeCase {
    const char* name;
    void (*start)(Animator&);
    // Zero marks requests that switch at once, without a fade to observe.
    int framesInFade;  // frames still fading after the request
};

class CrossFadeByName : public ::testing::TestWithParam<FadeCase> {};

TEST_P(CrossFadeByName, ChangesTheCurrentStateWhenTheFadeEnds) {
    Engine engine;
    Rig r = MakeRig(IdleRun());
    // Lets the layer enter Idle first, so that there is a state to fade from.
    engine.Frame();
    GetParam().start(*r.animator);
    const int n = GetParam().framesInFade;
    if (n > 0) {
        // Stops one frame before the end of the fade, where Idle is still current and Run is next;
        // the two frames after that carry it just past the end.
        engine.RunFrames(n - 1);
        EXPECT_TRUE(r.animator->IsInTransition(0));
        EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
        EXPECT_TRUE(r.animator->GetNextAnimatorStateInfo(0).IsName("Run"));
        engine.RunFrames(2);
    } else {
        engine.Frame();
    }
    EXPECT_FALSE(r.animator->IsInTransition(0));
    AnimatorStateInfo s = r.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(s.IsName("Run"));
    // A state answers to its short name and to its name with the layer in front.
    EXPECT_TRUE(s.IsName("Base Layer.Run"));
    EXPECT_EQ(s.shortNameHash, Animator::StringToHash("Run"));
    EXPECT_FALSE(s.IsName("Idle"));
    // The new state has played since the request, at its own length of 2 s.
    EXPECT_NEAR(s.normalizedTime, float(std::max(n, 0) + 1) / 60 / 2, 1e-4);
}

void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

// CrossFade takes its duration as a fraction of the current state's length, CrossFadeInFixedTime
// in seconds. With Idle at 1 s the numbers coincide: 0.1 is 6 frames and 0.2 s is 12. The time
// check counts one frame more, so 30 frames of fade give 31 / 60 / 2 = 0.258.
INSTANTIATE_TEST_SUITE_P(
    Requests, CrossFadeByName,
    ::testing::Values(
        // Half of Idle's 1 s: 30 frames.
        FadeCase{"Normalised", [](Animator& a) { a.CrossFade("Run", 0.5f); }, 30},
        FadeCase{"Fixed", [](Animator& a) { a.CrossFadeInFixedTime("Run", 0.2f); }, 12},
        FadeCase{"ByHashOnLayer", [](Animator& a) { a.CrossFade(Animator::StringToHash("Run"), 0.1f, 0); },
                 6},
        FadeCase{"Play", [](Animator& a) { a.Play("Run"); }, 0},
        FadeCase{"ZeroDuration", [](Animator& a) { a.CrossFadeInFixedTime("Run", 0); }, 0}),
    PrintedCaseName());

TEST(CrossFade, StartsAtTheOffsetAndLeavesAStateAlreadyPlaying) {
    Engine engine;
    Rig r = MakeRig(IdleRun());
    engine.Frame();
    // The last argument is where Run starts, as a fraction of its length. One frame on its 2 s
    // clip then adds 1 / 120.
    r.animator->CrossFade("Run", 0.1f, 0, 0.5f);
    engine.Frame();
    EXPECT_NEAR(r.animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f + 1.0f / 120, 1e-4);
    // Longer than the 6 frames of the fade, so Run is now the current state.
    engine.RunFrames(10);
    float t = r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // Without an explicit time, a fade to the state playing changes nothing...
    r.animator->CrossFadeInFixedTime("Run", 0.2f);
    engine.Frame();
    EXPECT_FALSE(r.animator->IsInTransition(0));
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t + 1.0f / 120, 1e-4);
    // ...and with one it restarts it.
    r.animator->Play("Run", 0, 0.25f);
    engine.Frame();
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f + 1.0f / 120, 1e-4);
}

TEST(CrossFade, ToAnUnknownStateWarnsAndKeepsPlaying) {
    Engine engine;
    Rig r = MakeRig(IdleRun());
    LogCapture log;
    r.animator->CrossFade("Sprint", 0.2f);
    // The state exists but the layer does not, which must warn just as the unknown name does.
    r.animator->Play("Run", 3);
    engine.Frame();
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

struct ExitCase {
    const char* name;
    bool loop;
    // In loops of the state, and it may exceed 1. With a 1 s clip, 0.91 falls at frame 54.6 and so
    // fires at 55; 1.26 counts from the state's start and fires at 76, in the second loop.
    float exitTime;
    float setReadyAt;   // seconds; the condition holds from then on
    int expectedFrame;  // first frame of the fade
};

class ExitTime : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitTime, GatesTheTransition) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    c->AddParameter("Ready", Type::Bool);
    auto& base = c->AddLayer("Base");
    base.AddState("A", Clip("a", 1.0f, GetParam().loop))
        .AddTransition("B")
        .When("Ready", Mode::If)
        .ExitTime(GetParam().exitTime)
        .FixedDuration(0.1f);
    base.AddState("B");
    Rig r = MakeRig(c);
    int started = -1;
    // Gives up after 3 s and leaves -1, so a transition that does not start fails the comparison
    // instead of hanging.
    for (int f = 1; f <= 180 && started < 0; ++f) {
        // Set before the frame runs, so a condition that turns true at 1.5 s can start the fade in
        // frame 90 itself. Without looping, an exit time already passed stays open.
        if (float(f) / 60 >= GetParam().setReadyAt) r.animator->SetBool("Ready", true);
        engine.Frame();
        // Works because the fade lasts 0.1 s; one without duration would be over before it could
        // be seen here.
        if (r.animator->IsInTransition(0)) started = f;
    }
    EXPECT_EQ(started, GetParam().expectedFrame);
}

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitTime,
                         ::testing::Values(ExitCase{"OnceReachedWithoutLoop", false, 0.91f, 0.0f, 55},
                                           ExitCase{"ConditionLateWithoutLoop", false, 0.91f, 1.5f, 90},
                                           // A looping state offers its exit time once per loop: a condition
                                           // that comes true at 0.6 s waits for the second loop's 0.51.
                                           ExitCase{"EachLoop", true, 0.51f, 0.6f, 91},
                                           ExitCase{"BeyondOneLoop", true, 1.26f, 0.0f, 76}),
                         PrintedCaseName());

TEST(AnyState, RestartsItsDestinationOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        Engine engine;
        auto c = std::make_shared<AnimatorController>("c");
        c->AddParameter("hitFlag", Type::Trigger);
        auto& base = c->AddLayer("Base");
        base.AddState("Walk", Clip("walk"));
        base.AddState("Hit", Clip("hit", 1.0f, false));
        base.AddAnyStateTransition("Hit").When("hitFlag", Mode::If).FixedDuration(0).ToSelf(toSelf);
        Rig r = MakeRig(c);
        r.animator->SetTrigger("hitFlag");
        // Brings Hit to about two thirds of its length, so a restart and an undisturbed state are
        // easy to tell apart below.
        engine.RunFrames(40);
        EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
        r.animator->SetTrigger("hitFlag");
        engine.Frame();
        float t = r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        if (toSelf) {
            EXPECT_LT(t, 0.1f);
            // The restart consumes the trigger. With restarts disallowed no transition takes it,
            // so it stays set.
            EXPECT_FALSE(r.animator->GetBool("hitFlag"));
        } else {
            EXPECT_GT(t, 0.5f);
            EXPECT_TRUE(r.animator->GetBool("hitFlag"));  // waits for a transition that takes it
        }
    }
}

// Writes each callback it gets to a shared list.
struct Journal {
    std::vector<std::string> lines;
};

class StateRecorder : public StateMachineBehaviour {
public:
    // Keeps a plain pointer, so the journal must outlive the recorder.
    StateRecorder(Journal* j, std::string id) : journal_(j), id_(std::move(id)) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int layer) override { Note("Enter", layer); }
    // Counted and not written to the journal, which keeps the expected list down to entries and
    // exits.
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override {
        ++updates;
        lastTime = s.normalizedTime;
    }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int layer) override { Note("Exit", layer); }
    int updates = 0;
    float lastTime = -1;

private:
    void Note(const char* what, int layer) {
        journal_->lines.push_back(id_ + "." + what + "@" + std::to_string(Time::frameCount()) + "/" +
                                  std::to_string(layer));
    }
    Journal* journal_;
    std::string id_;
};

TEST(Behaviours, GetEnterUpdatesAndExitAroundACrossFade) {
    // Declared before the engine and the controller, so it is destroyed after them and the
    // recorders' pointer stays valid.
    Journal j;
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    // An empty layer in front puts the tested states on layer 1, so a callback that reported a
    // fixed 0 would show.
    c->AddLayer("Base");
    auto& upper = c->AddLayer("Upper");
    upper.AddState("A", Clip("a")).AddBehaviour<StateRecorder>(&j, std::string("A"));
    upper.AddState("B", Clip("b")).AddBehaviour<StateRecorder>(&j, std::string("B"));
    Rig r = MakeRig(c);
    engine.RunFrames(10);
    r.animator->CrossFadeInFixedTime("B", 0.09f, 1);  // over six frames
    engine.RunFrames(10);
    // 0.09 s is 5.4 frames, so the fade covers frames 11 to 16. B is entered when the fade starts
    // and A is left when it ends.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.Enter@1/1", "B.Enter@11/1", "A.Exit@16/1"}));
    auto* a = r.animator->GetBehaviour<StateRecorder>();  // A's, the first
    ASSERT_NE(a, nullptr);
    // Neither the frame of entry nor that of exit brings an update. A goes on playing during the
    // fade, so its last time is 15 / 60 = 0.25.
    EXPECT_EQ(a->updates, 14);  // frames 2 to 15
    EXPECT_NEAR(a->lastTime, 15.0f / 60, 1e-4);
}

// Stops and disables its animator near the end of its state, as a death animation does.
class StopAtEnd : public StateMachineBehaviour {
public:
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& s, int) override {
        ++calls;
        if (s.normalizedTime > 0.98f) {
            // Called from inside the animator's own update, which has to cope with being stopped
            // and disabled midway.
            a.StopPlayback();
            a.SetEnabled(false);
        }
    }
    int calls = 0;
};

TEST(Behaviours, CanStopAndDisableTheirAnimatorAndAreOwnedPerAnimator) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    c->AddLayer("Base").AddState("Burn", Clip("burn", 0.5f, false)).AddBehaviour<StopAtEnd>();
    Rig first = MakeRig(c);
    engine.RunFrames(10);
    // Made from the same controller ten frames later, so the two animators reach their ends at
    // different frames and must not share behaviour state.
    Rig second = MakeRig(c);
    engine.RunFrames(60);
    for (Rig* r : {&first, &second}) {
        EXPECT_FALSE(r->animator->enabled());
        EXPECT_FALSE(r->animator->isPlaying());
        float t = r->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        EXPECT_GT(t, 0.98f);
        // One more frame would add 1 / 30 and give 1.033, so the upper bound shows that time
        // stopped at once.
        EXPECT_LT(t, 1.02f);
    }
    EXPECT_NE(first.animator->GetBehaviour<StopAtEnd>(), second.animator->GetBehaviour<StopAtEnd>());
    // The 0.5 s clip stands at 29 / 30 = 0.967 in frame 29 and passes 0.98 in frame 30, the last
    // update.
    EXPECT_EQ(first.animator->GetBehaviour<StopAtEnd>()->calls, 29);  // frames 2 to 30
}

TEST(Playback, SpeedScalesTimeAndStopOrDisableHoldsIt) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("c");
    c->AddParameter("Pace", Type::Float, 1.0f);
    auto& st = c->AddLayer("Base").AddState("Walk", Clip("walk", 1.0f));
    st.speed = 0.5f;
    st.speedParameter = "Pace";
    Rig r = MakeRig(c);
    r.animator->speed = 2;
    r.animator->SetFloat("Pace", 3);
    engine.RunFrames(20);
    auto time = [&] { return r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime; };
    // Animator speed, state speed and speed parameter multiply: 2 * 0.5 * 3 = 3, so a third of a
    // second plays one full loop.
    EXPECT_NEAR(time(), 20.0f / 60 * 2 * 0.5f * 3, 1e-4);
    // The state reports its own speed times the parameter, 0.5 * 3, without the animator's factor
    // of 2.
    EXPECT_FLOAT_EQ(r.animator->GetCurrentAnimatorStateInfo(0).speed, 1.5f);
    float held = time();
    r.animator->StopPlayback();
    engine.RunFrames(5);
    r.animator->StartPlayback();
    // Playback is resumed before the animator is disabled, so these five frames test disabling
    // alone.
    r.animator->SetEnabled(false);
    engine.RunFrames(5);
    EXPECT_FLOAT_EQ(time(), held);
    r.animator->SetEnabled(true);
    engine.Frame();
    // One frame at three times the speed adds 0.05. The ten held frames are not caught up.
    EXPECT_NEAR(time(), held + 1.0f / 60 * 3, 1e-4);
}

TEST(Controller, FaultsAreLoggedAndTheirTransitionsNeverTaken) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>("broken");
    c->AddParameter("Go", Type::Trigger);
    auto& base = c->AddLayer("Base");
    auto& a = base.AddState("A");
    a.AddTransition("Nowhere").When("Go", Mode::If);
    a.AddTransition("B").When("Missing", Mode::If);
    // Such a transition could fire at any moment, so it counts as a fault like the unknown state
    // and the unknown parameter above.
    a.AddTransition("B");  // no condition, no exit time
    // The sound transition comes last, so reaching C shows that the faulty ones neither block it
    // nor use up its trigger.
    a.AddTransition("C").When("Go", Mode::If).FixedDuration(0);
    base.AddState("B");
    base.AddState("C");
    // Capturing starts before the rig is made, because the controller is checked when the animator
    // receives it.
    LogCapture log;
    Rig r = MakeRig(c);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("'Nowhere'"));
    EXPECT_TRUE(log.Contains("'Missing'"));
    r.animator->SetTrigger("Go");
    engine.Frame();
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("C"));
}

}  // namespace
}  // namespace us::test
