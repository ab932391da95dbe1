// map1 zone 0 played to its end by the game executable: by the built-in player on ten seeds,
// and by nobody. The runs go side by side, each in its own process and data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace us::test {
namespace {

// A started run. `pipe` is null when popen fails; otherwise Finish must be called once to read the
// output and close it.
struct GameRun {
    std::string what;
    FILE* pipe = nullptr;
    std::filesystem::path dir;
};

GameRun Start(const std::string& what, const std::string& flags, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::string cmd = std::string(US_GAME_EXE) + " --headless --level map1:0 --seconds 300 --data-dir " +
                      dir.string() + " " + flags + " 2>/dev/null";
    // popen returns without waiting for the game, so the runs overlap. A run that fills its pipe
    // stalls until Finish reads from it.
    return {what, popen(cmd.c_str(), "r"), dir};
}

// The run's summary line, once it has ended.
nlohmann::json Finish(GameRun& run) {
    std::string out;
    std::array<char, 4096> buf{};
    for (size_t n; run.pipe && (n = fread(buf.data(), 1, buf.size(), run.pipe)) > 0;)
        out.append(buf.data(), n);
    // With no pipe the -1 does not count as a normal exit, so the check below fails and names the
    // run.
    int status = run.pipe ? pclose(run.pipe) : -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.what << ": " << out;
    // The summary is taken to be the last line that opens with a brace: in "log\n{}\n" `start` is
    // 3 and the line begins at 4. If no newline precedes a brace, the whole output is parsed.
    size_t start = out.rfind("\n{");
    auto line = out.substr(start == std::string::npos ? 0 : start + 1);
    // With exceptions off, bad text gives a discarded value, which the callers catch with
    // is_object.
    return nlohmann::json::parse(line, nullptr, false);
}

TEST(AutoPlay, WinsTheFirstZoneOfOldTownOnNineSeedsInTenAndNobodyLosesIt) {
    // The process id keeps test processes that run at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("us-autoplay-" + std::to_string(::getpid()));
    std::vector<GameRun> runs;
    for (int seed = 1; seed <= 10; ++seed)
        runs.push_back(Start("seed " + std::to_string(seed), "--autoplay --seed " + std::to_string(seed),
                             dir / std::to_string(seed)));
    // Same seed as the first run but without --autoplay, and started before any Finish so that it
    // runs alongside the others.
    GameRun passive = Start("no player", "--seed 1", dir / "passive");

    int won = 0;
    for (GameRun& r : runs) {
        auto s = Finish(r);
        ASSERT_TRUE(s.is_object()) << r.what;
        won += s["state"] == "won";
        if (s["state"] == "won") {
            EXPECT_EQ(s["kills"], s["goal"]) << r.what;
            EXPECT_GE(s["frag_stat"]["frags"], 12) << r.what;
            // The games service heard the kills and the victory on the first map.
            std::ifstream in(r.dir / "games.json");
            auto games = nlohmann::json::parse(in, nullptr, false);
            ASSERT_TRUE(games.is_object()) << r.what;
            EXPECT_EQ(games["achievements"]["achievement_zombie_zone_ruler_1"], 1.0) << r.what;
            // First blood's progress is the raw frag count, not a fraction up to 1.0.
            EXPECT_EQ(games["achievements"]["achievement_first_blood"], s["frag_stat"]["frags"].get<double>())
                << r.what;
            EXPECT_EQ(games["leaderboards"]["leaderboard_zombie_slayer"], s["frag_stat"]["frags"]) << r.what;
        } else {
            // A seed that is not won is no failure by itself; it is printed and only lowers the
            // count checked at the end.
            std::fprintf(stderr, "%s not won: %s\n", r.what.c_str(), s.dump().c_str());
        }
    }
    auto p = Finish(passive);
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p["state"], "failed") << p.dump();
    EXPECT_EQ(p["kills"], 0);
    EXPECT_TRUE(p["player"]["dead"].get<bool>());
    // 300 seconds at 60 frames each make 18000 frames, which the run would reach if losing did not
    // stop it.
    EXPECT_LT(p["frames"].get<int>(), 300 * 60) << "the run ends with the level";
    std::filesystem::remove_all(dir);
    EXPECT_GE(won, 9);
}

}  // namespace
}  // namespace us::test
