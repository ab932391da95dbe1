/*
 * Pins down when routines resume, how they nest, what ends them and where their errors go. A
 * Runner component writes each step as a label and frame number, and the tests advance the engine
 * and compare those entries. Starting a routine runs it straight away up to its first wait, so a
 * start before any frame is stamped 0; later steps run from the engine's frames. The parameterised
 * tests share one body per topic and take the wait, or the way of ending, from a table.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Core.h"
#include "tests/CaseNames.h"

namespace us::test {
namespace {

// Runs routines and notes the frame each step resumes in.
class Runner : public Component {
public:
    std::vector<std::string> log;
    // At -1 no frame matches, so Update starts nothing unless a test asks for it.
    int startFrame = -1;
    std::function<void()> startInUpdate;
    void Update() override {
        // Starting from Update fixes the point in the frame where the wait begins, which matters
        // for a wait that ends later in the same frame.
        if (Time::frameCount() == startFrame && startInUpdate) startInUpdate();
    }
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }

    // Both parameters are taken by value so that they live in the coroutine's own frame; a
    // reference to a caller's temporary would dangle once the routine is suspended.
    Routine Waits(WaitAwaiter wait, std::string label) {
        Note("begin");
        co_await std::move(wait);
        Note(label);
    }
    // Has no end of its own, so a tick after the stop shows that the routine was not really
    // stopped.
    Routine Forever() {
        for (;;) {
            Note("tick");
            co_await NextFrame();
        }
    }
    Routine Child() {
        Note("child");
        co_await NextFrame();
        Note("child done");
    }
    Routine Parent() {
        co_await Child();
        Note("parent resumed");
    }
    Routine Fails() {
        // The wait puts the throw in a later frame, so the error surfaces while the engine resumes
        // the routine and not inside the call that starts it.
        co_await NextFrame();
        throw std::runtime_error("no network");
    }
    Routine ChildFails() {
        // The child's exception comes out of this co_await, which ends the parent before its note.
        co_await Fails();
        Note("unreachable");
    }
};

// The wait is stored as a function, so the awaiter is created in the start frame and not when the
// table is built.
struct WaitCase {
    const char* name;
    std::function<WaitAwaiter()> wait;
    std::function<void()> setup;
    int startFrame;  // the routine starts in this frame's Update
    int resumeFrame;
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheRightFrame) {
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    if (GetParam().setup) GetParam().setup();
    r->startFrame = GetParam().startFrame;
    r->startInUpdate = [r] { r->StartRoutine(r->Waits(GetParam().wait(), "resumed")); };
    // The log is complete at two entries, the beginning and the resumption. The limit keeps a wait
    // that does not end from hanging the test, and the size check below then fails.
    engine.RunUntil([&] { return r->log.size() == 2; }, 2000);
    ASSERT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->log[1], "resumed@" + std::to_string(GetParam().resumeFrame));
}

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

// At half speed a frame adds 1/120 s of scaled time, so 0.5 s takes 60 frames and a start in frame
// 1 resumes in frame 61. The real-time wait needs 30 frames whatever the scale, which gives frame
// 31.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RoutineWaits,
    ::testing::Values(WaitCase{"NextFrame", [] { return NextFrame(); }, nullptr, 1, 2},
                      // Started in frame 1 (t = 1/60): due at t >= 0.5 + 1/60, which frame 31 reaches.
                      WaitCase{"ScaledSeconds", [] { return WaitForSeconds(0.5); }, nullptr, 1, 31},
                      WaitCase{"ScaledSecondsAtHalfSpeed", [] { return WaitForSeconds(0.5); },
                               [] { Time::timeScale = 0.5f; }, 1, 61},
                      WaitCase{"RealSecondsIgnoreTimeScale", [] { return WaitForSecondsRealtime(0.5); },
                               [] { Time::timeScale = 0.00001f; }, 1, 31},
                      WaitCase{"ZeroSecondsIsTheNextFrame", [] { return WaitForSeconds(0); }, nullptr, 3, 4},
                      WaitCase{"EndOfFrameIsTheSameFrame", [] { return WaitForEndOfFrame(); }, nullptr, 2, 2},
                      // Frame 3 is at t = 0.05 and frame 4 at 0.067: the next step (0.06) is in frame 4.
                      WaitCase{"FixedStep", [] { return WaitForFixedUpdate(); }, nullptr, 3, 4}),
    PrintedCaseName());

TEST(Routine, WaitUntilChecksEachFrameFromTheNext) {
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    // True from the outset, yet the routine must still wait for frame 1: the condition is not
    // tried at the start.
    bool open = true;
    r->StartRoutine(r->Waits(WaitUntil([&] { return open; }), "open"));
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0"}));
    engine.Frame();
    EXPECT_EQ(r->log.back(), "open@1");
}

TEST(Routine, ChildRunsInsideParent) {
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Parent());
    engine.RunFrames(2);
    // The parent goes on in the same frame in which its child finishes; nesting costs no extra
    // frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"child@0", "child done@1", "parent resumed@1"}));
}

struct EndCase {
    const char* name;
    std::function<void(Runner&, RoutineHandle)> end;
};

class RoutineEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(RoutineEnds, WhenTheOwnerSaysSo) {
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->Forever());
    engine.RunFrames(2);
    GetParam().end(*r, h);
    // Ticks from frames 0, 1 and 2 make three. The count is read before more frames run, while the
    // raw pointer can still be used even if the object is due to be destroyed.
    size_t ticks = r->log.size();
    // Becomes empty when the object is destroyed, so the log is only looked at if its owner
    // survived.
    Ref<Runner> ref = r;
    engine.RunFrames(3);
    if (ref) {
        EXPECT_EQ(ref->log.size(), ticks);
    }
    // Covers the destroyed owner too, whose log can no longer be checked.
    EXPECT_EQ(engine.scheduler().RunningCount(), 0);
}

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineEnds,
    ::testing::Values(EndCase{"StopRoutine", [](Runner& r, RoutineHandle h) { r.StopRoutine(h); }},
                      EndCase{"StopAll", [](Runner& r, RoutineHandle) { r.StopAllRoutines(); }},
                      EndCase{"Deactivate",
                              [](Runner& r, RoutineHandle) { r.gameObject()->SetActive(false); }},
                      EndCase{"DeactivateParent",
                              [](Runner& r, RoutineHandle) {
                                  auto* p = GameObject::Create("p");
                                  // The runner's own active flag is left alone here; it becomes
                                  // inactive through its parent.
                                  r.transform()->SetParent(p->transform());
                                  p->SetActive(false);
                              }},
                      EndCase{"Destroy", [](Runner& r, RoutineHandle) { Destroy(r.gameObject()); }}),
    PrintedCaseName());

TEST(Routine, DisablingTheComponentAloneKeepsItRunning) {
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Forever());
    r->SetEnabled(false);
    engine.RunFrames(2);
    // One tick at the start and one in each of the two frames.
    EXPECT_EQ(r->log.size(), 3u);
}

TEST(Routine, StoppingItselfMidStepIsSafe) {
    Engine engine;
    struct Self : Component {
        int steps = 0;
        RoutineHandle h;
        Routine Run() {
            for (;;) {
                // The second step, in frame 1, stops the routine from inside itself. The body
                // still runs on to the co_await, so its coroutine frame has to outlive this call;
                // after that it is not resumed and the count stays at 2.
                if (++steps == 2) StopAllRoutines();
                co_await NextFrame();
            }
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Self>();
    s->h = s->StartRoutine(s->Run());
    engine.RunFrames(4);
    EXPECT_EQ(s->steps, 2);
    EXPECT_EQ(engine.scheduler().RunningCount(), 0);
}

TEST(Routine, GuardedRoutineReportsItsErrorAndAPlainOneLogsIt) {
    LogCapture logs;
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    std::vector<std::optional<std::string>> results;
    r->StartGuardedRoutine(r->ChildFails(),
                           [&](const std::optional<std::string>& e) { results.push_back(e); });
    r->StartGuardedRoutine(r->Waits(NextFrame(), "ok"),
                           [&](const std::optional<std::string>& e) { results.push_back(e); });
    r->StartRoutine(r->Fails());
    engine.RunFrames(3);
    ASSERT_EQ(results.size(), 2u);
    // Both guarded routines finish in frame 1, and their results arrive in the order they were
    // started. An empty optional means that the routine ended without an error.
    EXPECT_EQ(results[0], std::optional<std::string>("no network"));
    EXPECT_EQ(results[1], std::nullopt);
    // Two routines fail, one guarded and one plain, and two error entries are expected in total.
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
    EXPECT_TRUE(logs.Contains("no network", LogLevel::Error));
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "unreachable@1"), 0);
}

TEST(Routine, CannotStartOnAnInactiveObject) {
    LogCapture logs;
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->gameObject()->SetActive(false);
    EXPECT_FALSE(r->StartRoutine(r->Forever()));
    // The refusal comes before the first step: even the tick that normally runs during the start
    // is absent.
    EXPECT_TRUE(r->log.empty());
    EXPECT_TRUE(logs.Contains("inactive", LogLevel::Error));
}

}  // namespace
}  // namespace us::test
