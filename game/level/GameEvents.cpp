#include "game/level/GameEvents.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Time.h"

namespace us {

namespace {
struct State {
    std::vector<GameEvent> events;
    GameEvents::Sink sink;
    std::optional<double> levelStart;  // unset until the level starts
};
// A long windowed session emits without end; only the newest events stay in memory (the
// --events file keeps them all).
constexpr size_t kKept = 8192;
State& S() {
    static State s;
    return s;
}
}  // namespace

std::string GameEvent::ToJson() const {
    nlohmann::ordered_json j;
    j["frame"] = frame;
    // Milliseconds are what a reader can use; more digits only make logs differ by noise.
    j["t"] = std::round(t * 1000.0) / 1000.0;
    j["type"] = type;
    for (const auto& [k, v] : fields.items())
        j[k] = v;
    return j.dump();
}

void GameEvents::Emit(const std::string& type, Fields fields) {
    State& s = S();
    GameEvent e;
    e.frame = Time::frameCount();
    // Events before the level's start (the menu, the first input) count as its moment 0, so
    // that t never runs backwards in a log.
    e.t = s.levelStart ? std::max(0.0, Time::time() - *s.levelStart) : 0.0;
    e.type = type;
    if (fields.is_object()) e.fields = std::move(fields);
    if (s.events.size() >= kKept) s.events.erase(s.events.begin(), s.events.begin() + kKept / 2);
    s.events.push_back(std::move(e));
    if (s.sink) s.sink(s.events.back());
}

void GameEvents::LevelStarted(const std::string& map, int zone) {
    S().levelStart = Time::time();
    Emit("level_start", {{"map", map}, {"zone", zone}});
}

const std::vector<GameEvent>& GameEvents::All() { return S().events; }

std::vector<GameEvent> GameEvents::OfType(const std::string& type) {
    std::vector<GameEvent> out;
    for (const GameEvent& e : S().events)
        if (e.type == type) out.push_back(e);
    return out;
}

void GameEvents::SetSink(Sink sink) { S().sink = std::move(sink); }

void GameEvents::Reset() {
    State& s = S();
    s.events.clear();
    s.sink = nullptr;
    s.levelStart.reset();
}

}  // namespace us
