#pragma once
// What happened in a run, as a stream of typed events (level start, state changes, panels,
// and each subsystem's own). The headless runner writes them as JSON lines and tests read
// them; analytics is a separate stream with its own names.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace us {

struct GameEvent {
    int frame = 0;
    double t = 0;  // scaled seconds since the level started
    std::string type;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();

    // One line: {"frame":..,"t":..,"type":..,<fields>}.
    std::string ToJson() const;
};

class GameEvents {
public:
    using Fields = nlohmann::ordered_json;
    using Sink = std::function<void(const GameEvent&)>;

    // Records an event of this frame; every sink sees it at once.
    static void Emit(const std::string& type, Fields fields = Fields::object());
    // Starts the level's clock (t = 0 now) and emits "level_start".
    static void LevelStarted(const std::string& map, int zone);

    // The newest events of the run, oldest first (a long session keeps only the last few
    // thousand; the sink sees every one).
    static const std::vector<GameEvent>& All();
    static std::vector<GameEvent> OfType(const std::string& type);
    // Null stops writing; the recorded list is kept either way.
    static void SetSink(Sink sink);
    // Forgets the recorded events, the sink and the level's clock.
    static void Reset();
};

}  // namespace us
