/*
 * Pins down when the engine calls component hooks, physics steps and systems. Recorders write each
 * hook into a journal with its frame number, and the tests compare those lines after running whole
 * 60 Hz frames. Within a frame, fixed steps come before Update and Update before LateUpdate, with
 * destruction at the end. Several tests change things from inside a running Update or system pass,
 * where the order decides who still gets a call.
 */
#include <gtest/gtest.h>

#include "tests/CaseNames.h"
#include "tests/engine/Recorder.h"

namespace us::test {
namespace {

using Lines = std::vector<std::string>;

TEST(FrameOrder, HooksRunInTheirPhasesOverSeveralFrames) {
    Journal j;  // outlives the engine, which disables everything as it goes
    Engine engine;
    MakeRecorder(j, "a");
    EXPECT_EQ(j.Of("a"), (Lines{"Awake@0", "OnEnable@0"}));
    j.lines.clear();
    // Time reaches 0.0167, 0.0333 and 0.05 s, passing 0.02 in frame 2 and 0.04 in frame 3, so each
    // of those frames gets one fixed step.
    engine.RunFrames(3);
    // 60 Hz frames against 50 Hz steps: the first step falls due in frame 2.
    EXPECT_EQ(j.Of("a"), (Lines{"Start@1", "Update@1", "LateUpdate@1", "FixedUpdate@2", "Update@2",
                                "LateUpdate@2", "FixedUpdate@3", "Update@3", "LateUpdate@3"}));
}

TEST(FrameOrder, EachHookRunsComponentsInTheOrderTheyWereEnabled) {
    Journal j;
    Engine engine;
    Recorder* a = MakeRecorder(j, "a");
    MakeRecorder(j, "b");
    MakeRecorder(j, "c");
    engine.Frame();
    a->SetEnabled(false);
    a->SetEnabled(true);  // enabled again: now the last
    engine.RunFrames(2);  // the second frame also holds a fixed step
    // Collects the one-letter names of the components that got this hook in frame 3, in journal
    // order. The leading dot keeps "Update" from matching LateUpdate and FixedUpdate.
    auto order = [&](const std::string& hook) {
        std::string out;
        for (auto& l : j.lines)
            if (l.find("." + hook + "@3") != std::string::npos) out += l.substr(0, 1);
        return out;
    };
    EXPECT_EQ(order("Update"), "bca");
    EXPECT_EQ(order("LateUpdate"), "bca");
    EXPECT_EQ(order("FixedUpdate"), "bca");
}

TEST(FrameOrder, DesignerValuesAreSetBeforeAwake) {
    Journal j;
    Engine engine;
    struct Checker : Component {
        int value = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Checker* c;
    {
        BuildScope scope;
        c = GameObject::Create("x")->AddComponent<Checker>();
        c->value = 7;
        // Awake has not run yet inside the scope. It runs when the scope closes and then sees the
        // 7.
        EXPECT_EQ(c->seenInAwake, -1);
    }
    EXPECT_EQ(c->seenInAwake, 7);
}

// Expected steps are frames / 60 * timeScale * 50: 600 frames at 0.05 make 0.5 s of scaled time,
// or 25 steps.
struct StepCase {
    float timeScale;
    int frames;
    int expectedSteps;
};

class PhysicsSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsSteps, FollowScaledTime) {
    Engine engine;
    Time::timeScale = GetParam().timeScale;
    engine.RunFrames(GetParam().frames);
    EXPECT_EQ(engine.physicsStepCount(), GetParam().expectedSteps);
}

// GoogleTest finds this by argument-dependent lookup and uses it to print a case in readable
// words.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "time scale " << c.timeScale << " for " << c.frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PhysicsSteps,
                         ::testing::Values(StepCase{1.0f, 60, 50},    // 1 s of 50 Hz steps
                                           StepCase{0.05f, 600, 25},  // 10 s real, 0.5 s scaled
                                           StepCase{0.00001f, 6000, 0}),
                         PrintedCaseName());  // paused: 100 s real

TEST(FrameOrder, LongFrameIsClampedAndCatchesUpInSteps) {
    Engine engine;
    engine.virtualClock()->SetFrameTime(1.0);
    engine.Frame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    // The clamped third of a second holds 16 whole steps of 0.02 s, with 0.0133 s left over. The
    // unscaled time keeps the full second.
    EXPECT_EQ(engine.physicsStepCount(), 16);
}

// Spawns, disables or destroys a recorder from inside its own Update.
class Actor : public Component {
public:
    Journal* journal = nullptr;
    std::function<void(Actor&)> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate(*this);
        // Cleared after the call, so the action runs in one Update only; clearing it sooner would
        // destroy the function while it is still running.
        onUpdate = nullptr;
    }
};

TEST(FrameOrder, ComponentCreatedMidFrameStartsBeforeItsFirstUpdate) {
    Journal j;
    Engine engine;
    auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
    // Awake and OnEnable run at once, inside frame 1, but Start waits for frame 2. That frame's
    // fixed step comes before Start, so the newcomer gets no FixedUpdate until frame 3.
    actor->onUpdate = [&](Actor&) { MakeRecorder(j, "late"); };
    engine.RunFrames(3);
    EXPECT_EQ(j.Of("late"), (Lines{"Awake@1", "OnEnable@1", "Start@2", "Update@2", "LateUpdate@2",
                                   "FixedUpdate@3", "Update@3", "LateUpdate@3"}));
}

TEST(FrameOrder, DisabledMidFrameGetsNoLaterHooksAndResumesWithoutSecondStart) {
    Journal j;
    Engine engine;
    Recorder* r = MakeRecorder(j, "r");
    // Leaves fixed steps out of the journal, so the expected lines show just the hooks affected by
    // the switch.
    r->recordFixed = false;
    auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
    engine.Frame();
    // The recorder has had its Update by the time this runs, so frame 2 shows Update and then
    // OnDisable, but no LateUpdate. Enabled again between frames 3 and 4, it goes on with Update
    // and no second Start.
    actor->onUpdate = [&](Actor&) { r->SetEnabled(false); };
    j.lines.clear();
    engine.Frame();  // the actor updates after the recorder, which was created first
    engine.Frame();
    r->SetEnabled(true);
    engine.Frame();
    EXPECT_EQ(j.Of("r"), (Lines{"Update@2", "OnDisable@2", "OnEnable@3", "Update@4", "LateUpdate@4"}));
}

TEST(FrameOrder, DestroyedObjectIsGoneAtTheEndOfTheFrame) {
    Journal j;
    Engine engine;
    Recorder* r = MakeRecorder(j, "doomed");
    GameObject* child = GameObject::Create("child", r->transform());
    // Refs turn false once their object is gone, so they can be tested after the frame, when the
    // raw pointers no longer may be used. Destroying the parent also takes its child and its
    // component.
    Ref<GameObject> handle = r->gameObject();
    Ref<GameObject> childHandle = child;
    Ref<Recorder> comp = r;
    auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
    actor->onUpdate = [&](Actor&) {
        Destroy(handle.get());
        EXPECT_TRUE(handle) << "still there until the end of the frame";
    };
    j.lines.clear();
    engine.Frame();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(comp);
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
    // It still got this frame's LateUpdate: destruction waits for the end of the frame.
    EXPECT_EQ(j.Of("doomed"), (Lines{"Start@1", "Update@1", "LateUpdate@1", "OnDisable@1", "OnDestroy@1"}));
}

TEST(FrameOrder, DelayedDestroyUsesScaledTime) {
    Engine engine;
    Ref<GameObject> go = GameObject::Create("x");
    Destroy(go.get(), 0.5f);
    // Set after the delay was requested, yet it still counts: 0.5 s of scaled time now takes 1 s.
    // At 0.98 s only 0.49 has passed; at 1.03 s it is 0.515.
    Time::timeScale = 0.5f;
    engine.RunSeconds(0.98);
    EXPECT_TRUE(go);
    engine.RunSeconds(0.05);
    EXPECT_FALSE(go);
}

TEST(FrameOrder, DeactivationDisablesTheSubtreeAndReactivationAwakesLateComers) {
    Journal j;
    Engine engine;
    Recorder* parent = MakeRecorder(j, "p");
    GameObject* childGo;
    {
        BuildScope scope;
        childGo = GameObject::Create("c", parent->transform());
        // Must come before the scope closes, or the recorder would wake up along with the rest of
        // the scope.
        childGo->SetActive(false);
        childGo->AddComponent<Recorder>()->journal = &j;
    }
    EXPECT_TRUE(j.Of("c").empty()) << "no Awake on an inactive object";
    childGo->SetActive(true);
    EXPECT_EQ(j.Of("c"), (Lines{"Awake@0", "OnEnable@0"}));
    // The child loses its place in the active hierarchy but keeps its own flag, so activeSelf
    // stays true. Its components are disabled, and Find passes over it.
    parent->gameObject()->SetActive(false);
    EXPECT_FALSE(childGo->activeInHierarchy());
    EXPECT_TRUE(childGo->activeSelf());
    EXPECT_EQ(j.Of("c").back(), "OnDisable@0");
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

// Installs many more systems from inside a pass, as an agent may install navigation from a
// trigger callback; each counts its own frames.
struct CountingSystem : EngineSystem {
    int frames = 0;
    void EndFrame() override { ++frames; }
};
struct InstallingSystem : EngineSystem {
    std::vector<CountingSystem*> added;
    void Animate(float) override {
        // Adds its systems in the first Animate only; later passes find the list filled.
        if (added.empty())
            for (int i = 0; i < 64; ++i)
                added.push_back(Engine::Get().AddSystem<CountingSystem>(SystemSlot::kOther));
    }
};

TEST(FrameOrder, SystemsAddedDuringAPassJoinFromTheNextPass) {
    Engine engine;
    auto* installer = engine.AddSystem<InstallingSystem>(SystemSlot::kOther);
    // Sits behind the installer in the same slot, so it shows that the pass still reaches systems
    // already there, once each.
    auto* after = engine.AddSystem<CountingSystem>(SystemSlot::kOther);  // the pass goes on past the installer
    engine.Frame();
    EXPECT_EQ(after->frames, 1);
    ASSERT_EQ(installer->added.size(), 64u);
    EXPECT_EQ(installer->added.front()->frames, 1) << "added in Animate, so this frame's EndFrame reaches it";
    engine.Frame();
    // The last system added has counted both frames, so the additions neither skipped it nor
    // called it twice.
    EXPECT_EQ(installer->added.back()->frames, 2);
}

}  // namespace
}  // namespace us::test
