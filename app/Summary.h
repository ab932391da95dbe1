#pragma once
// The last line of a headless run: one JSON object that scripts read. Each field is one
// entry of a table in Summary.cpp; a new field is one more entry there.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace us::app {

// What the summary knows besides the game's state at the end.
struct RunFacts {
    std::string map;  // empty outside a level
    int zone = 0;
    uint64_t seed = 0;
    int frames = 0;
};

nlohmann::ordered_json LevelSummary(const RunFacts& run);
// A run that did not start in a level: the scene it ended in.
nlohmann::ordered_json SceneSummary(const RunFacts& run);

// Rounded to milliseconds or millimetres: enough for any reader, and the same on every
// machine that runs the same frames.
double Rounded(double v);

}  // namespace us::app
