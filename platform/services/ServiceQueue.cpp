/*
 * Holds answers until the main loop pumps them, so a callback never runs inside the call that
 * asked for it. Post stamps each answer with the pump count and a due time, and Pump runs those
 * that are due. Nothing here locks, so calls belong on one thread.
 */
#include "platform/services/ServiceQueue.h"

#include <utility>
#include <vector>

namespace us::platform {
namespace {

struct Entry {
    uint64_t postedAt;  // pump count when posted
    double due;
    std::function<void()> answer;
};

struct State {
    std::vector<Entry> entries;
    uint64_t pumps = 0;
    double now = 0;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void ServiceQueue::Post(std::function<void()> answer, double delay) {
    if (!answer) return;
    // After a pump at time 10, a delay of 2 falls due at 12: a pump at 11.9 keeps it.
    S().entries.push_back({S().pumps, S().now + delay, std::move(answer)});
}

void ServiceQueue::Pump(double now) {
    State& s = S();
    s.now = now;
    const uint64_t pump = s.pumps++;
    std::vector<std::function<void()>> due;
    std::vector<Entry> keep;
    for (Entry& e : s.entries) {
        if (e.postedAt <= pump && e.due <= now)
            due.push_back(std::move(e.answer));
        else
            keep.push_back(std::move(e));
    }
    // Stored before any answer runs, so an answer may call Post without disturbing the loop.
    s.entries = std::move(keep);
    for (auto& answer : due)
        answer();
}

size_t ServiceQueue::Pending() {
    return S().entries.size();
}

void ServiceQueue::Clear() {
    S() = State{};
}

}  // namespace us::platform
