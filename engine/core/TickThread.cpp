#include "engine/core/TickThread.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace us {

struct TickThread::State {
    std::chrono::milliseconds period;
    Body body;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<int64_t> periods{0};
    // Virtual clock: when the thread was made (seconds) and the periods handed over.
    double start = 0;
    int64_t ticked = 0;
};

namespace {

struct Registry {
    std::mutex mutex;
    bool virtualClock = false;
    double now = 0;
    std::vector<std::weak_ptr<TickThread::State>> threads;  // in the order they were made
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
        {
            std::lock_guard lock(s->mutex);
            if (s->stopping) continue;
        }
        const double period = std::chrono::duration<double>(s->period).count();
        // The small slack keeps a tick that falls exactly on a frame in that frame, whatever
        // the rounding of the summed frame times.
        auto due = int64_t(std::floor((now - s->start) / period + 1e-6));
        if (due <= s->ticked) continue;
        int64_t n = due - s->ticked;
        s->ticked = due;
        s->body(n);
        s->periods += n;
    }
}

TickThread::TickThread(std::chrono::milliseconds period, Body body) : state_(std::make_shared<State>()) {
    if (period.count() < 1) Log::Warning("A tick thread's period below 1 ms was raised to 1 ms");
    state_->period = std::max(period, std::chrono::milliseconds(1));
    state_->body = std::move(body);
    {
        auto& r = Threads();
        std::lock_guard lock(r.mutex);
        virtual_ = r.virtualClock;
        if (virtual_) {
            state_->start = r.now;
            r.threads.push_back(state_);
        }
    }
    if (!virtual_) thread_ = std::thread([this] { RunReal(); });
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
    // From the body itself there is nothing to wait for: the loop ends when the body returns.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool TickThread::Running() const {
    std::lock_guard lock(state_->mutex);
    return !state_->stopping;
}

int64_t TickThread::Periods() const {
    return state_->periods.load();
}

void TickThread::RunReal() {
    using Steady = std::chrono::steady_clock;
    State& s = *state_;
    const auto start = Steady::now();
    int64_t ticked = 0;
    std::unique_lock lock(s.mutex);
    for (;;) {
        auto next = start + s.period * (ticked + 1);
        if (s.wake.wait_until(lock, next, [&] { return s.stopping; })) return;
        auto due = int64_t((Steady::now() - start) / s.period);
        if (due <= ticked) continue;
        int64_t n = due - ticked;
        ticked = due;
        lock.unlock();
        s.body(n);
        s.periods += n;
        lock.lock();
        if (s.stopping) return;
    }
}

}  // namespace us
