#pragma once
// Timed routines: C++20 coroutines that run in steps across frames.
//
//   Routine Blink(float s) { for (;;) { Toggle(); co_await WaitForSeconds(s); } }
//   StartRoutine(Blink(0.5f));
//
// A routine belongs to the component that started it: stopping the routine, stopping all of
// the component's routines, deactivating its object or destroying it ends the routine (its
// frame is destroyed at a wait, never while it runs). A routine may `co_await` another routine,
// which then runs as its child. The scheduler lives in the engine; see Scheduler.h.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace us {

class Scheduler;
struct RoutineEntry;

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, FixedStep, Until };

class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    // Awaiting a routine runs it as a child; its error rethrows in the parent.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return bool(handle_); }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Records what the running routine waits for; the scheduler reads it after the step.
void SetWait(std::coroutine_handle<> resumePoint, WaitKind kind, double value,
             std::function<bool()> condition = {});
}  // namespace detail

struct WaitAwaiter {
    WaitKind kind;
    double value = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::SetWait(h, kind, value, std::move(condition)); }
    void await_resume() const noexcept {}
};

// Scaled seconds.
inline WaitAwaiter WaitForSeconds(double seconds) {
    return {WaitKind::ScaledSeconds, seconds, {}};
}
// Real seconds, unaffected by the time scale.
inline WaitAwaiter WaitForSecondsRealtime(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline WaitAwaiter WaitForEndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline WaitAwaiter WaitForFixedUpdate() {
    return {WaitKind::FixedStep, 0, {}};
}
// Checked once a frame with the other frame waits, from the next frame on.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}

// Names one started routine, to stop it.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace us
