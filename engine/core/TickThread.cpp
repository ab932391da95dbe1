#include "engine/core/TickThread.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace us {

struct TickThread::State {
    std::mutex mutex;
    std::condition_variable wake, done;
    bool stopping = false;
    bool exited = false;
    // Virtual clock, seconds: the time handed over, and the time ticked up to.
    double target = 0;
    double reached = 0;
    double start = 0;
};

namespace {

struct Registry {
    std::mutex mutex;
    bool virtualClock = false;
    double now = 0;
    std::vector<std::weak_ptr<TickThread::State>> threads;
};

Registry& Threads() {
    static Registry r;
    return r;
}

}  // namespace

void TickThread::UseVirtualClock(bool on, double now) {
    auto& r = Threads();
    std::lock_guard lock(r.mutex);
    r.virtualClock = on;
    r.now = now;
    // Threads of an engine that has gone no longer follow the next one's clock.
    r.threads.clear();
}

void TickThread::AdvanceVirtualClock(double now) {
    std::vector<std::shared_ptr<State>> live;
    {
        auto& r = Threads();
        std::lock_guard lock(r.mutex);
        r.now = now;
        if (r.threads.empty()) return;
        std::erase_if(r.threads, [](auto& w) { return w.expired(); });
        for (auto& w : r.threads)
            if (auto s = w.lock()) live.push_back(std::move(s));
    }
    for (auto& s : live) {
        std::lock_guard lock(s->mutex);
        s->target = now;
        s->wake.notify_all();
    }
    for (auto& s : live) {
        std::unique_lock lock(s->mutex);
        s->done.wait(lock, [&] { return s->reached >= now || s->stopping || s->exited; });
    }
}

TickThread::TickThread(std::chrono::milliseconds period, Body body)
    : period_(std::max(period, std::chrono::milliseconds(1))),
      body_(std::move(body)),
      state_(std::make_shared<State>()) {
    if (period.count() < 1) Log::Warning("A tick thread's period below 1 ms was raised to 1 ms");
    {
        auto& r = Threads();
        std::lock_guard lock(r.mutex);
        virtual_ = r.virtualClock;
        if (virtual_) {
            state_->start = state_->target = state_->reached = r.now;
            r.threads.push_back(state_);
        }
    }
    thread_ = std::thread([this] { Run(); });
}

TickThread::~TickThread() {
    Stop();
}

void TickThread::Stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->done.notify_all();
    // From the body itself there is nothing to wait for: the loop ends when the body returns.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool TickThread::Running() const {
    std::lock_guard lock(state_->mutex);
    return !state_->stopping && !state_->exited;
}

void TickThread::Run() {
    std::unique_lock lock(state_->mutex);
    if (virtual_)
        RunVirtual(lock);
    else
        RunReal(lock);
    state_->exited = true;
    state_->done.notify_all();
}

void TickThread::Call(std::unique_lock<std::mutex>& lock, int64_t n) {
    lock.unlock();
    body_(n);
    periods_ += n;
    lock.lock();
}

void TickThread::RunVirtual(std::unique_lock<std::mutex>& lock) {
    State& s = *state_;
    const double period = std::chrono::duration<double>(period_).count();
    int64_t ticked = 0;
    for (;;) {
        s.wake.wait(lock, [&] { return s.stopping || s.target > s.reached; });
        if (s.stopping) return;
        double now = s.target;
        // The small slack keeps a tick that falls exactly on a frame in that frame, whatever
        // the rounding of the summed frame times.
        auto due = int64_t(std::floor((now - s.start) / period + 1e-6));
        if (due > ticked) {
            int64_t n = due - ticked;
            ticked = due;
            Call(lock, n);
            if (s.stopping) return;
        }
        s.reached = now;
        s.done.notify_all();
    }
}

void TickThread::RunReal(std::unique_lock<std::mutex>& lock) {
    using Steady = std::chrono::steady_clock;
    State& s = *state_;
    const auto start = Steady::now();
    int64_t ticked = 0;
    for (;;) {
        auto next = start + period_ * (ticked + 1);
        if (s.wake.wait_until(lock, next, [&] { return s.stopping; })) return;
        auto due = int64_t((Steady::now() - start) / period_);
        if (due <= ticked) continue;
        int64_t n = due - ticked;
        ticked = due;
        Call(lock, n);
        if (s.stopping) return;
    }
}

}  // namespace us
