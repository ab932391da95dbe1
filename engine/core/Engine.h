#pragma once
// The frame loop and the life cycle of objects and components. One Engine exists at a time;
// tests make one per case, which also resets the shared engine state.
//
// Each frame, in this order:
//  0. The clock advances; on the virtual clock, tick threads run the ticks now due.
//  1. Fixed steps while the scaled time holds fixedDeltaTime: FixedUpdate, then each system's
//     FixedStep (physics step, contact callbacks), then routines waiting for the physics step.
//  2. Systems' BeginFrame (input is sampled); Start of components that have not started.
//  3. Update; routines waiting for the next frame, seconds or a condition; delayed calls by
//     name; delayed destroys that fall due.
//  4. Systems' Animate (state machines, root motion, IK).
//  5. LateUpdate (player controller, cameras).
//  6. Systems' Render; routines waiting for the end of the frame.
//  7. Destruction asked for this frame; a scene load that falls due; systems' EndFrame.
// A component that has not started gets no FixedUpdate, Update or LateUpdate.
// Within a phase, systems run in the fixed order of SystemSlot below; within a hook,
// components run in the order they were enabled (Component.h).
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/FrameHook.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace us {

class Component;
class GameObject;
class Scene;
struct AsyncOperation;
class Transform;

// Where a system runs within each phase of the frame. Every phase walks the systems in this
// order, whatever order they were installed in (systems of one slot keep their install order):
//   FixedStep:   physics (the step, then contact callbacks).
//   BeginFrame:  input (this frame's keys and touches) > audio (sources advance) > UI
//                (pointer events, from the input just sampled).
//   Animate:     navigation (agents move to where they stand this frame) > animation (state
//                machines, root motion, IK, on the body where it now stands) > render
//                (particles, which follow the posed bones).
//   Render:      render (UI draws from the render pass).
//   EndFrame:    physics (character movers take their velocity from the frame's moves) >
//                audio (the listener where the camera ended the frame) > window (swap).
//   SceneLoaded: navigation (the new scene's mesh).
// kOther is for systems from outside the engine (game-side watchers, tools, tests), after
// the engine's own.
enum class SystemSlot : uint8_t {
    kInput,
    kPhysics,
    kNavigation,
    kAnimation,
    kAudio,
    kRender,
    kUI,
    kWindow,
    kOther,
};
static_assert(int(SystemSlot::kOther) + 1 == kSystemSlotCount);

// A module of the engine (physics, navigation, animation, rendering, input, audio) hooked
// into the frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void BeginFrame() {}
    virtual void Animate(float /*dt*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void SceneUnloading(Scene&) {}
    virtual void SceneLoaded(Scene&) {}
};

struct EngineOptions {
    // Null: a virtual clock of `frameTime` seconds per frame.
    std::unique_ptr<Clock> clock;
    double frameTime = 1.0 / 60.0;
    uint64_t seed = 0x5eed;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    void Frame();
    void RunFrames(int n);
    // Runs frames until `realSeconds` have passed on the clock.
    void RunSeconds(double realSeconds);
    // Runs until `done` answers true or `maxFrames` have run; true when it answered.
    template <class F>
    bool RunUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    VirtualClock* virtualClock() const { return virtualClock_; }

    // Installs a system in its slot. Added during a pass, it joins when that pass ends.
    template <class T, class... Args>
    T* AddSystem(SystemSlot slot, Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        InsertSystem({typeid(T), slot, std::move(s)});
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto* list : {&systems_, &addedInPass_})
            for (auto& e : *list)
                if (e.type == typeid(T)) return static_cast<T*>(e.system.get());
        return nullptr;
    }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    Scheduler& scheduler() { return scheduler_; }
    int physicsStepCount() const { return physicsSteps_; }
    // Between frames: the frames from now on add their times to `profile` (null: none, and
    // nothing is timed).
    void AttachProfile(FrameProfile* profile) { profile_ = profile; }

    // Life cycle, called by GameObject, Component and Transform.
    GameObject* CreateObject(std::string name, Transform* parent);
    void OnComponentAttached(Component& c);
    void SetActive(GameObject& go, bool active);
    void SetEnabled(Component& c, bool enabled);
    void OnReparented(GameObject& go, bool wasActive);
    void RequestDestroy(GameObject& go);
    void RequestDestroy(Component& c);
    void DestroyNow(GameObject& go);
    void KeepOnLoad(GameObject& go);
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    std::vector<GameObject*> AllObjects() const;

    // Scene loading, through SceneManager.
    std::shared_ptr<AsyncOperation> RequestLoad(int buildIndex, int framesFromNow);

private:
    void Awaken(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void Schedule(Component& c);
    void Unschedule(Component& c);
    void RefreshActive(GameObject& go, bool parentActive);
    void RunStarts();
    void RunList(FrameHook hook, void (Component::*method)());
    void FixedSteps();
    void FlushDestroys();
    void DestroyComponentNow(Component& c);
    void CompactLists();
    void CompleteLoad();
    void MoveSubtree(GameObject& go, Scene& to);

    EngineOptions options_;
    Clock* clock_ = nullptr;
    VirtualClock* virtualClock_ = nullptr;
    std::unique_ptr<Clock> ownedClock_;
    double lastReal_ = 0;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    struct SystemEntry {
        std::type_index type;
        SystemSlot slot;
        std::unique_ptr<EngineSystem> system;
    };
    void InsertSystem(SystemEntry entry);
    void JoinAddedSystems();
    // Systems added during a pass (an agent installing navigation from a trigger) join from
    // the next pass; the pass never walks a vector that changes under it.
    template <class F>
    void ForEachSystem(F&& f) {
        ++systemPasses_;
        for (auto& e : systems_) {
            FrameProfile::Span span(profile_ ? &profile_->systems[size_t(e.slot)] : nullptr);
            f(*e.system);
        }
        if (--systemPasses_ == 0) JoinAddedSystems();
    }
    std::vector<SystemEntry> systems_;  // in slot order
    std::vector<SystemEntry> addedInPass_;
    int systemPasses_ = 0;
    Scheduler scheduler_;

    std::vector<Component*> lists_[kFrameHookCount];
    bool listsDirty_ = false;
    std::vector<Component*> starts_;
    std::vector<Component*> pendingAwake_;
    int buildDepth_ = 0;
    std::vector<ObjectTable::Id> destroyQueue_;
    int physicsSteps_ = 0;
    bool inFrame_ = false;
    FrameProfile* profile_ = nullptr;

    struct PendingLoad {
        int buildIndex = -1;
        int dueFrame = 0;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<PendingLoad> loads_;
};

}  // namespace us
