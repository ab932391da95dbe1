#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/Social.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("us-services-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

TEST(Analytics, DesktopBackendAppendsOneJsonLinePerEvent) {
    TempDir dir;
    std::string file = (dir.path / "analytics.jsonl").string();
    {
        auto backend = std::make_shared<platform::JsonLinesAnalytics>(file);
        platform::Analytics::SetBackend(backend);
        platform::Analytics::LogEvent("Game_Won", "Zone", 2);
        platform::Analytics::LogEvent(platform::Analytics::kLevelEnd);
        platform::Analytics::SetBackend(nullptr);
        platform::Analytics::LogEvent("dropped");
    }  // the backend writes what it holds before it goes
    std::ifstream in(file);
    std::string a, b, c;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_FALSE(std::getline(in, c));
    auto ja = nlohmann::json::parse(a);
    EXPECT_EQ(ja["event"], "Game_Won");
    EXPECT_EQ(ja["params"]["Zone"], 2);
    EXPECT_EQ(nlohmann::json::parse(b)["event"], "level_end");
}

TEST(Analytics, UnwritableFileDropsEventsWithOneWarning) {
    TempDir dir;
    // Under a regular file nothing can be made, not even by root.
    std::ofstream((dir.path / "file").string()) << "x";
    LogCapture logs;
    {
        platform::JsonLinesAnalytics backend((dir.path / "file" / "analytics.jsonl").string());
        backend.Log({"a", {}, 0});
        backend.Flush();
        backend.Log({"b", {}, 0});
        backend.Flush();
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

TEST(LocalGames, KeepsProgressAndBestScoresAcrossRuns) {
    TempDir dir;
    std::string file = (dir.path / "games.json").string();
    {
        platform::LocalGamesPlatform games(file);
        bool answer = true;
        games.ReportProgress("a", 1.0, [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "signed out: refused";
        games.Authenticate(nullptr);
        games.ReportProgress("a", 1.0, nullptr);
        games.ReportProgress("a", 1.0, nullptr);
        games.ReportScore(12, "board", nullptr);
        games.ReportScore(5, "board", nullptr);
    }
    platform::LocalGamesPlatform again(file);
    EXPECT_DOUBLE_EQ(again.Progress("a"), 2.0);
    EXPECT_EQ(again.BestScore("board"), 12);
    std::vector<std::string> shown;
    again.SetScreen([&](const std::string& title, const auto& rows) {
        shown.push_back(title + ":" + std::to_string(rows.size()));
    });
    again.ShowAchievementsUI();
    again.ShowLeaderboardUI();
    EXPECT_EQ(shown, (std::vector<std::string>{"Achievements:1", "Leaderboard:1"}));
}

TEST(LocalGames, BrokenFileStartsAfreshAndFailingSignInRefusesReports) {
    TempDir dir;
    std::string file = (dir.path / "games.json").string();
    std::ofstream(file) << "{not json";
    LogCapture logs;
    platform::LocalGamesPlatform games(file, /*signInSucceeds=*/false);
    EXPECT_TRUE(logs.Contains("unreadable", LogLevel::Error));
    bool ok = true;
    games.Authenticate([&](bool b) { ok = b; });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(games.IsAuthenticated());
}

TEST(LocalGames, ABestScoreThatIsNoWholeInt64IsLeftOutWithALogLine) {
    TempDir dir;
    std::string file = (dir.path / "games.json").string();
    std::ofstream(file) << R"({"achievements": {"a": 2},
        "leaderboards": {"huge": 1e300, "low": -1e300, "wide": 18446744073709551615, "half": 2.5,
                         "text": "5", "kept": 40, "least": -9223372036854775808}})";
    LogCapture logs;
    platform::LocalGamesPlatform games(file);
    for (const char* board : {"huge", "low", "wide", "half", "text"}) {
        EXPECT_TRUE(logs.Contains("\"" + std::string(board) + "\" is not a whole number", LogLevel::Error))
            << board;
        EXPECT_EQ(games.BestScore(board), 0) << board;
    }
    EXPECT_EQ(logs.Count(LogLevel::Error), 5);
    EXPECT_EQ(games.BestScore("kept"), 40) << "the rest of the file holds";
    EXPECT_EQ(games.BestScore("least"), INT64_MIN);
    EXPECT_DOUBLE_EQ(games.Progress("a"), 2.0);
}

}  // namespace
}  // namespace us::test
