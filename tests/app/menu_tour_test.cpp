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

#include "app/save/SaveTool.h"
#include "tests/app/RunGame.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

// The save tool on `dir`: its output, or the error text when it fails.
std::string Tool(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir.string()});
    std::istringstream in;
    std::ostringstream out, err;
    int code = app::SaveTool::Run(args, in, out, err);
    return code == 0 ? out.str() : "exit " + std::to_string(code) + ": " + err.str();
}

// The recorded tour of the menu: from the main panel to the weapons, buy the rifle (400 of
// the 500 funds), close the status, open the levels panel, pick Old Town and start its first
// zone, then play the level's first seconds.
TEST(MenuTour, TheRecordedClicksBuyAWeaponAndStartAZoneAndTheStoreKeepsBoth) {
    fs::path dir = fs::temp_directory_path() / ("us-menu-tour-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(Tool(dir, {"set", "totalFunds", "int", "500"}), "");
    // An adult who answers consent, and no advert fills: the launch goes straight to the menu
    // and the zone loads without waiting out an interstitial.
    ASSERT_EQ(Tool(dir, {"set", "USERAGE", "int", "30"}), "");
    fs::path events = dir / "events.jsonl";
    GameRun run =
        RunGame("--headless --seed 3 --frames 1100 --consent accept --ads nofill --data-dir " + dir.string() +
                " --input " + US_RECORDINGS + "/menu_tour.txt --events " + events.string());
    ASSERT_EQ(run.exitCode, 0) << run.out;

    EXPECT_EQ(Tool(dir, {"get", "totalFunds"}), "100\n");
    EXPECT_EQ(Tool(dir, {"get", "WeaponOwned4"}), "Purchased\n");
    auto weapons = nlohmann::json::parse(Tool(dir, {"decode-weapons"}));
    EXPECT_EQ(weapons["wConf"][4]["name"], "rifle");
    EXPECT_EQ(weapons["wConf"][4]["en"], true) << "in the loadout";
    EXPECT_EQ(Tool(dir, {"get", "locationName"}), "map1\n");
    EXPECT_EQ(Tool(dir, {"get", "locationNum"}), "0\n");
    EXPECT_EQ(Tool(dir, {"get", "result_map1"}), "0;0;0\n");
    EXPECT_EQ(Tool(dir, {"check"}), "store is sound\n");

    std::vector<std::string> seen;
    std::ifstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        auto e = nlohmann::json::parse(line);
        std::string type = e["type"];
        if (type == "menu_panel") seen.push_back("panel " + e["panel"].get<std::string>());
        if (type == "purchase")
            seen.push_back("purchase " + e["weapon"].get<std::string>() + " " +
                           std::to_string(e["funds"].get<int>()));
        if (type == "map_selected") seen.push_back("map " + e["map"].get<std::string>());
        if (type == "zone_selected") seen.push_back("zone " + std::to_string(e["zone"].get<int>()));
        if (type == "level_start") seen.push_back("level " + e["map"].get<std::string>());
    }
    const std::vector<std::string> want = {"panel weapons", "purchase rifle 100", "panel levels",
                                           "map map_tutor", "map map1",           "zone 0",
                                           "level map1"};
    EXPECT_EQ(seen, want);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace us::test
