/*
 * Runs routines, named delayed calls and delayed destroys from lists walked by the Resume and Run
 * methods. Start takes a routine through its first step; during a step the awaiters reach SetWait,
 * which records the wait on the entry in current, and a later pass whose test holds steps it
 * again. Passes over routines and invokes raise phaseSerial, so a wait or invoke made during one
 * is left for a later one. Stopped or cancelled entries stay listed until swept, because a walk
 * may be under way.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace us {
namespace {

// The routine whose step is running, for the wait awaiters. Routines run on the main
// thread only.
thread_local RoutineEntry* current = nullptr;
// Bumped at every resume point, so that a wait set during one never resumes in it.
thread_local uint64_t phaseSerial = 1;
// Clocks are sums of frame times; without slack a wait of exactly N frames can miss by an ulp.
constexpr double kTimeSlack = 1e-7;

}  // namespace

namespace detail {
void SetWait(std::coroutine_handle<> resumePoint, WaitKind kind, double value,
             std::function<bool()> condition) {
    Scheduler::SetWait(resumePoint, kind, value, std::move(condition));
}
}  // namespace detail

Scheduler::~Scheduler() {
    for (auto& e : routines_)
        if (e->top) e->top.destroy();
}

void Scheduler::SetWait(std::coroutine_handle<> resumePoint, WaitKind kind, double value,
                        std::function<bool()> condition) {
    RoutineEntry* e = current;
    if (!e) {
        Log::Error("A routine waited outside the scheduler; start it with StartRoutine");
        return;
    }
    // For a child routine this is the child's frame, while top stays the outermost one, so the
    // next step resumes at the innermost wait.
    e->resumePoint = resumePoint;
    e->wait = kind;
    e->waitFrame = Time::frameCount();
    e->waitSerial = phaseSerial;
    e->condition = std::move(condition);
    switch (kind) {
        case WaitKind::ScaledSeconds:
            e->wakeAt = Time::time() + value;
            break;
        case WaitKind::RealSeconds:
            e->wakeAt = Time::realtimeSinceStartup() + value;
            break;
        default:
            e->wakeAt = 0;
            break;
    }
}

// A refused routine is destroyed unrun and an empty handle comes back. A returned handle may name
// a routine that already ended in its first step; stopping it then does nothing.
RoutineHandle Scheduler::Start(Component& owner, Routine routine, bool guarded,
                               std::function<void(const std::optional<std::string>&)> done) {
    if (!routine.Valid()) return {};
    if (!owner.gameObject() || !owner.gameObject()->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (owner.gameObject() ? owner.gameObject()->name : std::string("?")) + "' is inactive!");
        return {};
    }
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextId_++;
    e->owner = &owner;
    e->top = routine.Release();
    e->resumePoint = e->top;
    e->guarded = guarded;
    e->done = std::move(done);
    // The entry is on the heap, so this reference holds even if the first step starts more
    // routines and routines_ grows.
    RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    // The first step runs at once, up to the first wait.
    Step(ref);
    return {ref.id};
}

void Scheduler::Step(RoutineEntry& e) {
    // Steps nest when a routine starts another, so the outer entry is put back afterwards.
    RoutineEntry* outer = current;
    current = &e;
    e.running = true;
    e.wait = WaitKind::None;
    e.resumePoint.resume();
    e.running = false;
    current = outer;
    // Only the outermost frame counts: a child that ends continues its parent within the same
    // resume.
    if (e.top.done()) {
        Finish(e);
    } else if (e.stopped) {
        e.top.destroy();
        e.top = {};
    } else if (e.wait == WaitKind::None) {
        // Suspended on something that is not one of our waits: treat as the next frame.
        e.wait = WaitKind::NextFrame;
        e.waitFrame = Time::frameCount();
        e.waitSerial = phaseSerial;
    }
}

void Scheduler::Finish(RoutineEntry& e) {
    // Taken first, as the promise lives in the frame destroyed next.
    std::exception_ptr error = e.top.promise().error;
    e.top.destroy();
    e.top = {};
    std::optional<std::string> message;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            message = ex.what();
        } catch (...) {
            message = "unknown error";
        }
        std::string who = e.owner ? e.owner->gameObject()->name : std::string("a destroyed object");
        Log::Error((e.guarded ? "Guarded routine on '" : "Routine on '") + who + "' failed: " + *message);
    }
    // The callback gets nullopt after a normal end, or the error text; a routine destroyed at a
    // wait never gets here.
    if (e.guarded && e.done) {
        auto done = std::move(e.done);
        done(message);
    }
}

void Scheduler::Stop(RoutineHandle handle) {
    for (auto& e : routines_) {
        if (e->id != handle.id || !e->top) continue;
        // A running frame is only marked; Step destroys it once it suspends.
        e->stopped = true;
        if (!e->running) {
            e->top.destroy();
            e->top = {};
        }
    }
}

// Matches through the weak owner reference, so it must run before the owner's Object destructor
// releases its slot.
void Scheduler::StopAll(const Component& owner) {
    for (auto& e : routines_) {
        if (!e->top || e->owner.get() != &owner) continue;
        e->stopped = true;
        if (!e->running) {
            e->top.destroy();
            e->top = {};
        }
    }
}

int Scheduler::RunningCount() const {
    int n = 0;
    for (auto& e : routines_)
        n += e->top && !e->stopped;
    return n;
}

template <class Pred>
void Scheduler::ResumeWhere(Pred pred) {
    uint64_t serial = ++phaseSerial;
    // Routines started by a step are appended beyond n and left for a later pass. CollectFinished
    // must not run during this walk, as it would shift the indices.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (!e.top || e.stopped || e.running) continue;
        // With serial 7, a wait set during this pass carries 7 and is skipped; one set before it
        // carries 6 or less.
        if (e.waitSerial >= serial) continue;
        if (!e.owner) {
            e.top.destroy();
            e.top = {};
            continue;
        }
        if (pred(e)) Step(e);
    }
}

void Scheduler::ResumeFrameWaits() {
    int frame = Time::frameCount();
    ResumeWhere([frame](RoutineEntry& e) {
        // Even a wait of 0 seconds set in frame 10 resumes in frame 11 at the earliest.
        if (e.waitFrame >= frame) return false;
        switch (e.wait) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::ScaledSeconds:
                // A wait of 0.5 set at 2.0 wakes at 2.5; a clock that has summed to 2.49999999
                // still counts as there.
                return Time::time() + kTimeSlack >= e.wakeAt;
            case WaitKind::RealSeconds:
                return Time::realtimeSinceStartup() + kTimeSlack >= e.wakeAt;
            case WaitKind::Until:
                return !e.condition || e.condition();
            default:
                return false;
        }
    });
}

void Scheduler::ResumeEndOfFrame() {
    ResumeWhere([](RoutineEntry& e) { return e.wait == WaitKind::EndOfFrame; });
}

void Scheduler::ResumeFixedStep() {
    ResumeWhere([](RoutineEntry& e) { return e.wait == WaitKind::FixedStep; });
}

void Scheduler::Invoke(Component& owner, std::string method, double at, double repeat) {
    invokes_.push_back({&owner, std::move(method), at, repeat, phaseSerial});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view method) {
    // Entries are only marked, as RunInvokes may be walking the list; an empty method cancels all
    // of the owner's.
    for (auto& i : invokes_)
        if (i.owner.get() == &owner && (method.empty() || i.method == method)) i.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
    for (auto& i : invokes_)
        if (!i.cancelled && i.owner.get() == &owner && (method.empty() || i.method == method)) return true;
    return false;
}

void Scheduler::RunInvokes() {
    uint64_t serial = ++phaseSerial;
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || invokes_[i].serial >= serial) continue;
        Component* owner = invokes_[i].owner.get();
        if (!owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (Time::time() + kTimeSlack < invokes_[i].at) continue;
        std::string method = invokes_[i].method;
        // Counted from the due time, not from now, so lateness does not add up: due at 2.0 with
        // repeat 0.5 and run at 2.1, it is next due at 2.5.
        if (invokes_[i].repeat > 0)
            invokes_[i].at += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        // The call may add invokes, so the entry is not held across it.
        if (!owner->ReceiveMessage(method, {}))
            Log::Error("Trying to Invoke method: " + owner->gameObject()->name + "." + method +
                       " couldn't be called.");
    }
    std::erase_if(invokes_, [](const InvokeEntry& i) { return i.cancelled; });
}

void Scheduler::DestroyLater(Object& target, double at, bool isGameObject) {
    destroys_.push_back({target.HandleId(), at, isGameObject});
}

void Scheduler::RunDelayedDestroys() {
    auto due = std::stable_partition(destroys_.begin(), destroys_.end(),
                                     [](const DestroyEntry& d) { return Time::time() + kTimeSlack < d.at; });
    // The due entries are taken out before the calls, so destroys_ may change while they run.
    std::vector<DestroyEntry> fire(due, destroys_.end());
    destroys_.erase(due, destroys_.end());
    for (auto& d : fire) {
        // A target destroyed earlier resolves to null, even if its slot now holds a new object.
        Object* o = ObjectTable::Resolve(d.target);
        if (!o) continue;
        if (d.isGameObject)
            Destroy(static_cast<GameObject*>(o));
        else
            Destroy(static_cast<Component*>(o));
    }
}

// Frees the erased entries, so no reference to one may be used afterwards.
void Scheduler::CollectFinished() {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->top && !e->running; });
}

}  // namespace us
