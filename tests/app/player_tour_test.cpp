/*
 * Replays recorded input through the game in headless mode and checks where the player ends up and
 * which events were logged. A helper starts one run, cut at a chosen frame, and returns its
 * closing JSON summary. Since the summary gives the state at the cut, the tests replay the same
 * recording to several lengths to see points along the way. The event file of the longest run then
 * gives the order of actions.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/RunGame.h"

namespace us::test {
namespace {

// The summary line of a headless run of map1 zone 0 replaying `recording`, cut at `frames`.
nlohmann::json RunLevel(const char* recording, int frames, const std::string& dir,
                        const std::string& extra = {}) {
    // The fixed seed and level let runs of one recording cut at different frames be compared.
    GameRun run = RunGame("--headless --level map1:0 --seed 3 --frames " + std::to_string(frames) +
                          " --data-dir " + dir + " --input " + US_RECORDINGS + "/" + recording + " " + extra);
    // Not an ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string& out = run.out;
    // The summary is the last line that opens with a brace; when no newline comes before one,
    // parsing starts at 0.
    size_t start = out.rfind("\n{");
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
}

TEST(PlayerTour, TheRecordedTourWalksRoundAHouseSprintsSwitchesTheCameraThrowsAndKicks) {
    auto dir = std::filesystem::temp_directory_path() / ("us-tour-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    // The corners of the walk, each after one leg of it.
    std::vector<std::array<float, 2>> corners;
    for (int frame : {420, 735, 970, 1136, 1370}) {
        auto p = RunLevel("player_tour.txt", frame, dir.string())["player"]["position"];
        corners.push_back({p[0].get<float>(), p[2].get<float>()});
    }
    // The house's footprint: x 17 to 21.6, z -39.9 to -31.1; the walk passes on all four sides.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (auto [x, z] : corners) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
        // The footprint widened by 0.3 on each side, for example 17 - 0.3 = 16.7 and 21.6 + 0.3 =
        // 21.9.
        EXPECT_FALSE(x > 16.7f && x < 21.9f && z > -40.2f && z < -30.8f) << "never inside the house";
    }
    // No corner inside plus extremes beyond each edge means the walk reached past all four sides.
    EXPECT_LT(minX, 17);
    EXPECT_GT(maxX, 21.6f);
    EXPECT_LT(minZ, -39.9f);
    EXPECT_GT(maxZ, -31.1f);

    std::string events = (dir / "events.jsonl").string();
    // Only this run is asked for events, so the counts below leave out the five shorter ones.
    auto summary = RunLevel("player_tour.txt", 1600, dir.string(), "--events " + events);
    auto player = summary["player"];
    EXPECT_EQ(player["grenades"], 2);
    EXPECT_EQ(player["camera"], "tps");
    EXPECT_EQ(player["yaw"], 90.0) << "the last mouse move looked a quarter turn right";
    EXPECT_EQ(player["pitch"], 0.0);
    EXPECT_EQ(player["sprinting"], false);
    EXPECT_EQ(player["dead"], false);
    EXPECT_EQ(player["health"], 100.0);
    EXPECT_NEAR(player["position"][1].get<float>(), 0, 0.05f) << "on the ground";

    std::ifstream in(events);
    std::vector<std::string> seen;
    std::vector<nlohmann::json> sprints, cameras;
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        std::string type = e["type"];
        if (type == "sprint") sprints.push_back(e);
        if (type == "camera") cameras.push_back(e);
        // Falls and damage are collected as well so that one of them would break the exact list
        // below.
        if (type == "grenade_thrown" || type == "kick" || type == "fall" || type == "damage")
            seen.push_back(type);
    }
    ASSERT_EQ(sprints.size(), 2u);
    EXPECT_EQ(sprints[0]["on"], true);
    EXPECT_EQ(sprints[1]["on"], false);
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0]["mode"], "tps") << "the start turns side into third person";
    EXPECT_EQ(cameras[1]["mode"], "side");
    EXPECT_EQ(cameras[2]["mode"], "tps");
    EXPECT_EQ(seen, (std::vector<std::string>{"grenade_thrown", "kick"})) << "no fall, no damage";
    std::filesystem::remove_all(dir);
}

TEST(PlayerTour, ThePlayerClimbsTheDecksStepsAndFallsOnceFromItsLedge) {
    auto dir = std::filesystem::temp_directory_path() / ("us-deck-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto onDeck = RunLevel("player_deck.txt", 520, dir.string())["player"]["position"];
    EXPECT_NEAR(onDeck[1].get<float>(), 1.2f, 0.05f) << "up the steps";
    std::string events = (dir / "events.jsonl").string();
    // The same recording run 180 frames longer, 700 against 520, to see the player after the
    // ledge.
    auto below = RunLevel("player_deck.txt", 700, dir.string(), "--events " + events)["player"]["position"];
    EXPECT_NEAR(below[1].get<float>(), 0, 0.05f) << "and down again past the ledge";
    EXPECT_GT(below[0].get<float>(), -5);
    std::ifstream in(events);
    int falls = 0;
    for (std::string line; std::getline(in, line);)
        falls += nlohmann::json::parse(line)["type"] == "fall";
    EXPECT_EQ(falls, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace us::test
