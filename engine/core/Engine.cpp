/*
 * Runs the frame loop and moves objects and components through their life cycle. Enable puts a
 * component in the list of each hook it overrides, and Disable nulls those slots, so a pass can
 * continue while components come and go. Destruction, scene loads and systems added during a pass
 * are queued and applied at set points. EndBuild, RefreshActive and the destroy queue hold object
 * ids and resolve them just before use, because a hook may have deleted the target meanwhile.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TickThread.h"

namespace us {
namespace {
Engine* current = nullptr;
// Beyond this many physics steps in one frame the simulation drops time instead of
// spiralling (it is only reached when fixedDeltaTime is set far below the frame time).
constexpr int kMaxStepsPerFrame = 32;
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    if (current) {
        Log::Error("A second Engine was created while one exists");
        std::abort();
    }
    current = this;
    if (options_.clock) {
        ownedClock_ = std::move(options_.clock);
    } else {
        // virtualClock_ is set just on this path. A clock given in the options leaves it null, and
        // Frame then does not advance the tick threads.
        auto vc = std::make_unique<VirtualClock>(options_.frameTime);
        virtualClock_ = vc.get();
        ownedClock_ = std::move(vc);
    }
    clock_ = ownedClock_.get();
    TickThread::UseVirtualClock(virtualClock_ != nullptr);
    Time::Reset();
    Random::InitState(options_.seed);
    active_ = std::make_unique<Scene>("Untitled", -1);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

Engine::~Engine() {
    // Components may unregister from systems as they go, so objects go first.
    for (Scene* s : {active_.get(), persistent_.get()})
        for (GameObject* root : s->GetRootGameObjects())
            DestroyNow(*root);
    // OnDestroy hooks run above may have asked for more destroys; they are drained while the
    // scenes and systems still exist.
    FlushDestroys();
    addedInPass_.clear();
    // In slot order, so the window (and its GL context) outlives the renderer.
    for (auto& e : systems_)
        e.system.reset();
    // The systems are already gone; clear alone would leave their order of destruction to the
    // library.
    systems_.clear();
    active_.reset();
    persistent_.reset();
    Time::Reset();
    TickThread::UseVirtualClock(false);
    // Cleared after the teardown above, so hooks and system destructors running there can still
    // call Engine::Get.
    current = nullptr;
}

Engine& Engine::Get() {
    if (!current) {
        Log::Error("No Engine exists");
        std::abort();
    }
    return *current;
}

bool Engine::Exists() {
    return current != nullptr;
}

// ---- frame ----

void Engine::Frame() {
    double now = clock_->Now();
    // A clock that steps back gives a delta of zero, not a negative one.
    double udt = std::max(0.0, now - lastReal_);
    lastReal_ = now;
    inFrame_ = true;
    Time::realtime_ = now;
    Time::frameCount_++;
    Time::unscaledDeltaTime_ = float(udt);
    Time::unscaledTime_ += udt;
    // The cap applies before the scale, and to scaled time alone: with a maximum of 0.1, a scale
    // of 0.5 and a 0.4 s frame, deltaTime is 0.05 and unscaledDeltaTime stays 0.4.
    Time::deltaTime_ = float(std::min(udt, double(Time::maximumDeltaTime))) * Time::timeScale;
    Time::time_ += Time::deltaTime_;
    if (virtualClock_) TickThread::AdvanceVirtualClock(now);
    FrameProfile* profile = profile_;
    FrameProfile::Span whole(profile ? &profile->total : nullptr);
    double* routines = profile ? &profile->routines : nullptr;

    FixedSteps();

    ForEachSystem([&](EngineSystem& sys) { sys.BeginFrame(); });
    {
        FrameProfile::Span span(profile ? &profile->starts : nullptr);
        RunStarts();
    }

    RunList(FrameHook::kUpdate, &Component::Update);
    {
        FrameProfile::Span span(routines);
        scheduler_.ResumeFrameWaits();
        scheduler_.RunInvokes();
        scheduler_.RunDelayedDestroys();
    }

    ForEachSystem([&](EngineSystem& sys) { sys.Animate(Time::deltaTime_); });

    RunList(FrameHook::kLateUpdate, &Component::LateUpdate);

    ForEachSystem([&](EngineSystem& sys) { sys.Render(); });
    {
        FrameProfile::Span span(routines);
        scheduler_.ResumeEndOfFrame();
    }

    FlushDestroys();
    CompleteLoad();
    ForEachSystem([&](EngineSystem& sys) { sys.EndFrame(); });
    // No RunList pass is walking the lists at this point, so slots can be erased and renumbered.
    CompactLists();
    scheduler_.CollectFinished();
    inFrame_ = false;
    if (profile) ++profile->frames;
}

void Engine::InsertSystem(SystemEntry entry) {
    if (systemPasses_ > 0) {
        addedInPass_.push_back(std::move(entry));
        return;
    }
    // upper_bound finds the first entry of a later slot: a kAudio system added to kInput, kAudio,
    // kUI goes in at index 2, behind the kAudio one already there.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), entry.slot,
                               [](SystemSlot slot, const SystemEntry& e) { return slot < e.slot; });
    systems_.insert(at, std::move(entry));
}

void Engine::JoinAddedSystems() {
    auto added = std::move(addedInPass_);
    addedInPass_.clear();
    for (auto& e : added)
        InsertSystem(std::move(e));
}

void Engine::RunFrames(int n) {
    for (int i = 0; i < n; ++i)
        Frame();
}

void Engine::RunSeconds(double realSeconds) {
    // The small margin absorbs rounding in the summed frame times, which could otherwise cost one
    // extra frame.
    double target = Time::realtimeSinceStartup() + realSeconds - 1e-9;
    while (Time::realtimeSinceStartup() < target)
        Frame();
}

void Engine::FixedSteps() {
    // Read once, so a FixedUpdate that changes fixedDeltaTime affects the steps from the next
    // frame on.
    float fdt = Time::fixedDeltaTime;
    if (fdt <= 0) return;
    int steps = 0;
    // With a step of 0.02, time_ at 0.05 and fixedTime_ at 0, two steps run and fixedTime_ stops
    // at 0.04; the remaining 0.01 carries over to the next frame.
    while (Time::fixedTime_ + fdt <= Time::time_ + 1e-9) {
        // A 33rd step is not run. Moving fixedTime_ up to time_ discards the backlog, so the next
        // frame does not inherit it.
        if (++steps > kMaxStepsPerFrame) {
            Time::fixedTime_ = Time::time_;
            break;
        }
        Time::fixedTime_ += fdt;
        Time::inFixedStep_ = true;
        RunList(FrameHook::kFixedUpdate, &Component::FixedUpdate);
        ForEachSystem([&](EngineSystem& sys) { sys.FixedStep(fdt); });
        ++physicsSteps_;
        FrameProfile::Span span(profile_ ? &profile_->routines : nullptr);
        scheduler_.ResumeFixedStep();
        Time::inFixedStep_ = false;
    }
}

void Engine::RunStarts() {
    // Components enabled by a Start start in this same pass.
    for (size_t i = 0; i < starts_.size(); ++i) {
        // Read by index, because a Start that enables components appends to starts_ and may move
        // its storage.
        Component* c = starts_[i];
        if (!c) continue;
        starts_[i] = nullptr;
        c->startSlot_ = -1;
        if (c->live_ && !c->started_) {
            // Set before the call, so a Start that disables and enables its own component does not
            // queue it again.
            c->started_ = true;
            c->Start();
        }
    }
    starts_.clear();
}

void Engine::RunList(FrameHook hook, void (Component::*method)()) {
    // Components scheduled during the pass wait for the next one.
    FrameProfile::Span span(profile_ ? &profile_->hooks[size_t(hook)] : nullptr);
    auto& list = lists_[size_t(hook)];
    // During a pass entries are nulled, not erased, so indexes below n stay valid even if an
    // append moves the storage. A component disabled and enabled again before its turn lands past
    // n and misses this pass.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_) (c->*method)();
    }
}

void Engine::CompactLists() {
    if (!listsDirty_) return;
    for (int k = 0; k < kFrameHookCount; ++k) {
        auto& l = lists_[k];
        // Erasing keeps the enable order; the loop then corrects the stored slots, so 0, 2, 3
        // become 0, 1, 2 when slot 1 was null.
        std::erase(l, nullptr);
        for (size_t i = 0; i < l.size(); ++i)
            l[i]->listSlot_[k] = int(i);
    }
    listsDirty_ = false;
}

// ---- life cycle ----

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject());
    owned->name = std::move(name);
    // A child joins its parent's scene, which may be the persistent one; a root joins the active
    // scene.
    Scene& scene = parent ? *parent->gameObject()->scene() : *active_;
    GameObject* go = scene.Add(std::move(owned));
    auto t = std::make_unique<Transform>();
    go->transform_ = t.get();
    // The links and the active flag are set before the transform is attached, so whatever
    // attaching triggers finds the object in its place.
    if (parent) {
        go->transform_->parent_ = parent;
        go->transform_->Invalidate();
        parent->children_.push_back(go->transform_);
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    }
    go->AttachComponent(std::move(t), nullptr, 0, "Transform");
    return go;
}

void Engine::OnComponentAttached(Component& c) {
    if (buildDepth_ > 0) {
        pendingAwake_.push_back(&c);
        return;
    }
    // On an inactive object Awake and OnEnable both wait until RefreshActive finds the object
    // active.
    if (!c.gameObject_->activeInHierarchy()) return;
    Awaken(c);
    Enable(c);
}

void Engine::EndBuild() {
    if (--buildDepth_ > 0) return;
    // Ids replace the pointers before the first hook runs. The queue is emptied too, so a build
    // started from an Awake begins with its own.
    std::vector<ObjectTable::Id> ids;
    ids.reserve(pendingAwake_.size());
    for (Component* c : pendingAwake_)
        ids.push_back(c->HandleId());
    pendingAwake_.clear();
    for (auto id : ids) {
        auto* c = static_cast<Component*>(ObjectTable::Resolve(id));
        if (!c || !c->gameObject_->activeInHierarchy()) continue;
        // The two calls run component by component, so the first one's OnEnable comes before the
        // second one's Awake.
        Awaken(*c);
        Enable(*c);
    }
}

void Engine::Awaken(Component& c) {
    // Awake does not depend on enabled_: a disabled component on an active object is awoken, and
    // Enable then turns it away.
    if (c.awoken_) return;
    c.awoken_ = true;
    c.Awake();
}

void Engine::Enable(Component& c) {
    if (c.live_ || !c.enabled_ || !c.gameObject_->activeInHierarchy() || c.destroyRequested_) return;
    // The state and the lists are set before the hook, so an OnEnable that disables its own
    // component undoes them properly.
    c.live_ = true;
    Schedule(c);
    c.OnEnable();
}

void Engine::Disable(Component& c) {
    // Makes repeated calls harmless and gives one OnDisable for each time the component went live.
    if (!c.live_) return;
    c.live_ = false;
    Unschedule(c);
    c.OnDisable();
}

void Engine::Schedule(Component& c) {
    // Appended: a list stays in enable order, which Component.h promises.
    for (int k = 0; k < kFrameHookCount; ++k) {
        // A hooks_ value of 5 is 1 | 4, so the component joins the Update and FixedUpdate lists
        // but not LateUpdate.
        if (!(c.hooks_ & HookBit(FrameHook(k))) || c.listSlot_[k] >= 0) continue;
        c.listSlot_[k] = int(lists_[k].size());
        lists_[k].push_back(&c);
    }
    if (!c.started_ && c.startSlot_ < 0) {
        c.startSlot_ = int(starts_.size());
        starts_.push_back(&c);
    }
}

void Engine::Unschedule(Component& c) {
    for (int k = 0; k < kFrameHookCount; ++k) {
        if (c.listSlot_[k] < 0) continue;
        // Nulled in place, because erasing would shift the slots other components have stored and
        // disturb a running pass.
        lists_[k][size_t(c.listSlot_[k])] = nullptr;
        c.listSlot_[k] = -1;
        listsDirty_ = true;
    }
    // No dirty flag is needed here, since RunStarts clears the whole list.
    if (c.startSlot_ >= 0) {
        starts_[size_t(c.startSlot_)] = nullptr;
        c.startSlot_ = -1;
    }
}

void Engine::SetEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (buildDepth_ > 0 && !c.awoken_) return;  // handled when the build ends
    if (enabled) {
        if (!c.gameObject_->activeInHierarchy()) return;
        Awaken(c);
        Enable(c);
    } else {
        // Routines are not stopped here, unlike in RefreshActive, where the object itself goes
        // inactive.
        Disable(c);
    }
}

void Engine::SetActive(GameObject& go, bool active) {
    if (go.activeSelf_ == active) return;
    go.activeSelf_ = active;
    Transform* p = go.transform_->parent_;
    RefreshActive(go, p ? p->gameObject()->activeInHierarchy_ : true);
}

void Engine::OnReparented(GameObject& go, bool wasActive) {
    Transform* p = go.transform_->parent_;
    // A child follows its new parent's scene; an object detached to become a root stays in the
    // scene it is in.
    if (p && p->gameObject()->scene_ != go.scene_) MoveSubtree(go, *p->gameObject()->scene_);
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
    if (wasActive != (go.activeSelf_ && parentActive)) RefreshActive(go, parentActive);
}

void Engine::RefreshActive(GameObject& go, bool parentActive) {
    // Flags of the whole subtree change first, so hooks see a consistent hierarchy.
    std::vector<GameObject*> changed;
    auto walk = [&](auto& self, GameObject& g, bool pa) -> void {
        bool now = g.activeSelf_ && pa;
        // If this object's state does not change, nothing below it can, so the walk skips its
        // subtree.
        if (now == g.activeInHierarchy_) return;
        g.activeInHierarchy_ = now;
        changed.push_back(&g);
        for (Transform* c : g.transform_->children_)
            self(self, *c->gameObject(), now);
    };
    walk(walk, go, parentActive);
    std::vector<ObjectTable::Id> ids;
    for (GameObject* g : changed)
        for (auto& c : g->components_)
            if (c) ids.push_back(c->HandleId());
    for (auto id : ids) {
        auto* c = static_cast<Component*>(ObjectTable::Resolve(id));
        if (!c) continue;
        // The flag is read again because a hook earlier in this loop may have switched the object
        // back.
        if (c->gameObject_->activeInHierarchy_) {
            if (buildDepth_ > 0 && !c->awoken_) continue;
            Awaken(*c);
            Enable(*c);
        } else {
            Disable(*c);
            // Delayed calls by name are not cancelled here; destruction cancels those too.
            scheduler_.StopAll(*c);
        }
    }
}

void Engine::RequestDestroy(GameObject& go) {
    if (go.destroyRequested_) return;
    go.destroyRequested_ = true;
    destroyQueue_.push_back(go.HandleId());
}

void Engine::RequestDestroy(Component& c) {
    if (&c == c.gameObject_->transform_) {
        Log::Error("Destroying the transform of '" + c.gameObject_->name +
                   "' is not allowed; destroy the object");
        return;
    }
    if (c.destroyRequested_) return;
    c.destroyRequested_ = true;
    destroyQueue_.push_back(c.HandleId());
}

void Engine::FlushDestroys() {
    while (!destroyQueue_.empty()) {
        // OnDestroy hooks may queue more destroys while this batch runs; the outer loop continues
        // until none are left.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto id : queue) {
            Object* o = ObjectTable::Resolve(id);
            // An object queued along with its parent may already have been deleted with it.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else
                DestroyComponentNow(*static_cast<Component*>(o));
        }
    }
}

void Engine::DestroyNow(GameObject& go) {
    std::vector<GameObject*> subtree;
    auto collect = [&](auto& self, GameObject& g) -> void {
        subtree.push_back(&g);
        // Marking the subtree hides it from AllObjects and turns later destroy requests for its
        // objects into no-ops.
        g.destroyRequested_ = true;
        for (Transform* c : g.transform_->children_)
            self(self, *c->gameObject());
    };
    collect(collect, go);
    for (GameObject* g : subtree)
        for (auto& c : g->components_)
            if (c) Disable(*c);
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (!c) continue;
            // Set before OnDestroy, so Enable refuses the component from here on.
            c->destroyRequested_ = true;
            scheduler_.StopAll(*c);
            scheduler_.CancelInvoke(*c, {});
            // A component that was never awoken gets no OnDestroy.
            if (c->awoken_) c->OnDestroy();
        }
    if (Transform* p = go.transform_->parent_) {
        std::erase(p->children_, go.transform_);
        go.transform_->parent_ = nullptr;
        go.transform_->Invalidate();
    }
    // Parents were collected before their children, so walking backwards deletes the children
    // first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        g->transform_->children_.clear();
        auto owned = g->scene_->Take(g);  // deleted here
    }
}

void Engine::DestroyComponentNow(Component& c) {
    Disable(c);
    scheduler_.StopAll(c);
    scheduler_.CancelInvoke(c, {});
    if (c.awoken_) c.OnDestroy();
    auto& comps = c.gameObject_->components_;
    // The entry turns null before the component's destructor runs, and is erased afterwards.
    for (auto& p : comps)
        if (p.get() == &c) p.reset();
    std::erase(comps, nullptr);
}

void Engine::KeepOnLoad(GameObject& go) {
    GameObject* root = go.transform_->root()->gameObject();
    if (root != &go)
        Log::Warning("DontDestroyOnLoad only works for root GameObjects; keeping the root of '" + go.name +
                     "'");
    if (root->scene_ != persistent_.get()) MoveSubtree(*root, *persistent_);
}

void Engine::MoveSubtree(GameObject& go, Scene& to) {
    std::vector<GameObject*> subtree;
    auto collect = [&](auto& self, GameObject& g) -> void {
        subtree.push_back(&g);
        for (Transform* c : g.transform_->children_)
            self(self, *c->gameObject());
    };
    collect(collect, go);
    for (GameObject* g : subtree) {
        if (g->scene_ == &to) continue;
        to.Add(g->scene_->Take(g));
    }
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(size_t(active_->objectCount() + persistent_->objectCount()));
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (!o->destroyRequested_) out.push_back(o.get());
    return out;
}

// ---- scenes ----

std::shared_ptr<AsyncOperation> Engine::RequestLoad(int buildIndex, int framesFromNow) {
    auto op = std::make_shared<AsyncOperation>();
    op->progress = 0.9f;
    // Asked between frames, the coming frame counts as the current one.
    int currentFrame = inFrame_ ? Time::frameCount() : Time::frameCount() + 1;
    loads_.push_back({buildIndex, currentFrame + framesFromNow, op});
    return op;
}

void Engine::CompleteLoad() {
    // Takes the first due load in request order, one per frame; another that is due waits for the
    // next frame.
    auto due = std::find_if(loads_.begin(), loads_.end(),
                            [](const PendingLoad& l) { return l.dueFrame <= Time::frameCount(); });
    if (due == loads_.end()) return;
    // Copied and erased first, because hooks below may request loads and change loads_.
    PendingLoad load = *due;
    loads_.erase(due);

    ForEachSystem([&](EngineSystem& sys) { sys.SceneUnloading(*active_); });
    // Objects in the persistent scene are left alone and survive the load.
    for (GameObject* root : active_->GetRootGameObjects())
        DestroyNow(*root);
    FlushDestroys();

    const auto& entry = SceneManager::Build()[size_t(load.buildIndex)];
    active_ = std::make_unique<Scene>(entry.name, load.buildIndex);
    // Components the builder attaches are queued, so their Awake runs in EndBuild, once the whole
    // scene exists.
    BeginBuild();
    if (entry.builder) entry.builder(*active_);
    EndBuild();
    ForEachSystem([&](EngineSystem& sys) { sys.SceneLoaded(*active_); });
    Log::Info("Scene loaded: " + entry.name);

    load.op->progress = 1.0f;
    load.op->isDone = true;
    // Called last, when the new scene is active and awake; its Start calls wait for the next
    // frame.
    if (load.op->completed) load.op->completed();
}

}  // namespace us
