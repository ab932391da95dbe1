// The first seconds of the first level as a new player plays them, replayed from recordings of
// device events: every panel on the way is worked by the device in hand, and no press meant for
// a panel fires, kicks or turns the view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/RunGame.h"

namespace us::test {
namespace {

struct Played {
    nlohmann::json summary;
    std::vector<nlohmann::json> events;
    std::vector<std::string> Of(const std::string& type, const char* field) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e["type"] == type) out.push_back(e[field].get<std::string>());
        return out;
    }
    std::vector<int> Frames(const std::string& type) const {
        std::vector<int> out;
        for (const auto& e : events)
            if (e["type"] == type) out.push_back(e["frame"].get<int>());
        return out;
    }
};

// A first run (a fresh data folder: the help opens by itself) of map1 zone 0.
Played Play(const char* recording, const std::string& extra = {}) {
    auto dir =
        std::filesystem::temp_directory_path() / ("us-first-" + std::to_string(::getpid()) + "-" + recording);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string events = (dir / "events.jsonl").string();
    GameRun run =
        RunGame("--headless --level map1:0 --seed 3 --frames 520 --data-dir " + dir.string() + " --events " +
                events + " --input " + US_RECORDINGS + "/" + recording + " " + extra);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    Played p;
    size_t start = run.out.rfind("\n{");
    p.summary = nlohmann::json::parse(run.out.substr(start == std::string::npos ? 0 : start + 1));
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);)
        p.events.push_back(nlohmann::json::parse(line));
    std::filesystem::remove_all(dir);
    return p;
}

TEST(FirstMinute, EachDeviceWorksEveryPanelOnTheWayAndNoPanelPressIsAlsoPlay) {
    struct Case {
        const char* recording;
        int fireFrom, fireTo;  // the frames the trigger is held
        const char* args;
    } const cases[] = {
        {"first_minute_keys.txt", 120, 240, ""},
        {"first_minute_pad.txt", 140, 260, ""},
        {"first_minute_touch.txt", 120, 240, "--touch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording);
        Played p = Play(c.recording, c.args);
        std::vector<std::string> panels;
        for (const auto& e : p.events)
            if (e["type"] == "panel")
                panels.push_back(e["action"].get<std::string>() + " " + e["name"].get<std::string>());
        const std::vector<std::string> expected = {
            "opened helpMenu",  "opened startMenu",    "closed startMenu",    "closed helpMenu",
            "opened pauseMenu", "opened settingsMenu", "closed settingsMenu", "closed pauseMenu"};
        EXPECT_EQ(panels, expected);
        EXPECT_EQ(p.Of("state", "state"), (std::vector<std::string>{"playing", "paused", "playing"}));
        const std::vector<int> shots = p.Frames("shot");
        EXPECT_GE(shots.size(), 4u) << "the held trigger fires again after each wait";
        for (int f : shots) {
            EXPECT_GE(f, c.fireFrom) << "a press on a panel fired";
            EXPECT_LE(f, c.fireTo + 2) << "a press on a panel fired";
        }
        EXPECT_TRUE(p.Frames("kick").empty()) << "no B, click or tap was a kick";
        EXPECT_EQ(p.summary["state"], "playing");
        EXPECT_GT(p.summary["player"]["yaw"].get<double>(), 5) << "the look turned the view";
        EXPECT_EQ(p.summary["time_scale"], 1.0) << "resumed";
    }
}

}  // namespace
}  // namespace us::test
