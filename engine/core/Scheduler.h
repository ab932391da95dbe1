#pragma once
// Runs the timed routines, the delayed calls by name and the delayed destroys. Owned by the
// engine, which calls each Resume... at its point of the frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace us {

class Component;

struct RoutineEntry {
    uint64_t id = 0;
    Ref<Component> owner;
    Routine::Handle top;
    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    int waitFrame = 0;        // frame in which the wait began
    uint64_t waitSerial = 0;  // resume point during which the wait began
    std::function<bool()> condition;
    bool guarded = false;
    std::function<void(const std::optional<std::string>&)> done;
    bool running = false;
    bool stopped = false;
};

class Scheduler {
public:
    ~Scheduler();

    RoutineHandle Start(Component& owner, Routine routine, bool guarded,
                        std::function<void(const std::optional<std::string>&)> done);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    int RunningCount() const;

    void Invoke(Component& owner, std::string method, double at, double repeat);
    void CancelInvoke(const Component& owner, std::string_view method);  // empty: all
    bool IsInvoking(const Component& owner, std::string_view method) const;

    void DestroyLater(Object& target, double at, bool isGameObject);

    // Frame points.
    void ResumeFrameWaits();  // next frame, scaled and real seconds, conditions
    void ResumeEndOfFrame();
    void ResumeFixedStep();
    void RunInvokes();
    void RunDelayedDestroys();
    void CollectFinished();

    // Called from inside a routine's step by the wait awaiters.
    static void SetWait(std::coroutine_handle<> resumePoint, WaitKind kind, double value,
                        std::function<bool()> condition);

private:
    void Step(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    template <class Pred>
    void ResumeWhere(Pred pred);

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextId_ = 1;

    struct InvokeEntry {
        Ref<Component> owner;
        std::string method;
        double at;
        double repeat;    // <= 0: once
        uint64_t serial;  // resume point during which it was asked for
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes_;

    struct DestroyEntry {
        ObjectTable::Id target;
        double at;
        bool isGameObject;
    };
    std::vector<DestroyEntry> destroys_;
};

}  // namespace us
