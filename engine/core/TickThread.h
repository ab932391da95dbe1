#pragma once
// A background thread that runs a body every `period` of the engine's real (unscaled) clock,
// for work that must leave the frame loop (the radar's scoring, the guns' millisecond clocks).
//
// Clock contract:
//  - Created while an Engine on the virtual clock exists (headless runs, tests), it ticks only
//    as frames advance that clock: at the start of each frame, before the fixed steps, the
//    ticks that fell due run, in the order the tick threads were made, on the frame's own
//    thread (no OS thread is started: the frame would only wait for it). From anywhere in a
//    frame the ticks due by that frame's time have all run and no other will run before the
//    next frame, so a run is the same on every machine.
//  - Otherwise (a windowed run, or no Engine) it is an OS thread ticking on the steady clock.
// The body gets how many periods have passed since its last call (at least 1), so a clock
// can count them and a slow scorer skips the periods it missed instead of queueing them.
// Write the body for a thread of its own: it shares data under a lock, never touches scene
// objects, never waits on the frame loop, and never destroys its own TickThread.
// Stop, or destruction, wakes the thread at once; it ends after the body call in progress.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace us {

class TickThread {
public:
    using Body = std::function<void(int64_t periods)>;

    TickThread(std::chrono::milliseconds period, Body body);
    ~TickThread();
    TickThread(const TickThread&) = delete;
    TickThread& operator=(const TickThread&) = delete;

    // Ends the thread; returns once it has. Safe to call twice.
    void Stop();
    bool Running() const;
    // Periods handed to the body so far.
    int64_t Periods() const;
    bool OnVirtualClock() const { return virtual_; }

    // Called by the Engine: which clock new threads follow, and each frame's new time on the
    // virtual one (seconds since the engine started).
    static void UseVirtualClock(bool on, double now = 0);
    static void AdvanceVirtualClock(double now);

    struct State;  // shared with the clock's registry

private:
    void RunReal();

    bool virtual_ = false;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace us
