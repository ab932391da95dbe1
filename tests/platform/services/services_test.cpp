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

// The process id in the name keeps test programs that run at the same time apart. Within one
// process the path is the same each time, so only one of these may be alive at once.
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
        // Detaches the backend, so the event logged next goes nowhere. The block's own pointer
        // still holds the backend until the closing brace.
        platform::Analytics::SetBackend(nullptr);
        platform::Analytics::LogEvent("dropped");
    }  // the backend writes what it holds before it goes
    std::ifstream in(file);
    std::string a, b, c;
    std::getline(in, a);
    std::getline(in, b);
    // A third line would mean that the event logged without a backend was written after all.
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
        // The second failed write must stay quiet. The backend is also destroyed inside the
        // capture, so a warning from its last write would be counted too.
        backend.Flush();
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

TEST(LocalGames, KeepsProgressAndBestScoresAcrossRuns) {
    TempDir dir;
    std::string file = (dir.path / "games.json").string();
    {
        platform::LocalGamesPlatform games(file);
        // Starts as true so that false proves the callback ran, and ran before `ReportProgress`
        // returned.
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
    // Progress adds up: two accepted reports of 1.0 make 2.0, and the one refused before signing
    // in does not count. This second object never signs in, so reading needs no sign-in.
    EXPECT_DOUBLE_EQ(again.Progress("a"), 2.0);
    // Scores keep the highest: 12 stays although 5 came later.
    EXPECT_EQ(again.BestScore("board"), 12);
    std::vector<std::string> shown;
    // The screen callback gets a title and the rows to show. One achievement and one board were
    // reported, so each list has one row.
    again.SetScreen([&](const std::string& title, const auto& rows) {
        shown.push_back(title + ":" + std::to_string(rows.size()));
    });
    again.ShowAchievementsUI();
    again.ShowLeaderboardUI();
    EXPECT_EQ(shown, (std::vector<std::string>{"Achievements:1", "Leaderboard:1"}));
}

// With exceptions off, text that does not parse gives a discarded value instead of a throw from
// the parser.
nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

TEST(LocalGames, ABurstOfReportsIsWrittenOnceAtTheFlushAndAnsweredAfterIt) {
    TempDir dir;
    std::string file = (dir.path / "games.json").string();
    platform::LocalGamesPlatform games(file);
    games.Authenticate(nullptr);
    std::vector<bool> answers;
    auto answer = [&](bool ok) { answers.push_back(ok); };
    // A blast's kills: each death's achievements and the growing score, all in one frame.
    for (int kill = 1; kill <= 9; ++kill) {
        for (const char* id : {"first_blood", "intern_hunter", "pro_killer"})
            games.ReportProgress(id, 1.0, answer);
        games.ReportScore(kill, "slayer", answer);
    }
    EXPECT_EQ(games.Writes(), 0);
    EXPECT_TRUE(answers.empty()) << "answered before the records were written";
    EXPECT_FALSE(fs::exists(file));

    // An answer that reports again is kept for the next flush.
    games.ReportProgress("again", 1.0, [&](bool ok) {
        answer(ok);
        // Runs while `Flush` is handing out answers, so the flush must cope with a new report
        // arriving in the middle and leave it for the next one.
        games.ReportProgress("again", 1.0, answer);
    });
    games.Flush();
    EXPECT_EQ(games.Writes(), 1);
    // Nine kills with three achievements and one score each make 36 answers, and "again" makes 37.
    // A 38th here would mean the report made inside the answer was settled too early.
    EXPECT_EQ(answers, std::vector<bool>(37, true));
    nlohmann::json j = ReadJson(file);
    EXPECT_EQ(j["achievements"]["pro_killer"], 9.0);
    EXPECT_EQ(j["achievements"]["again"], 1.0);
    EXPECT_EQ(j["leaderboards"]["slayer"], 9);

    games.Flush();
    // The report made inside the answer is new data, so this flush writes once more: "again" goes
    // from 1.0 to 2.0 and its answer is the 38th.
    EXPECT_EQ(games.Writes(), 2);
    EXPECT_EQ(ReadJson(file)["achievements"]["again"], 2.0);
    EXPECT_EQ(answers.size(), 38u);

    // Nothing new, or a score below the best: no write, yet the report is answered.
    games.Flush();
    games.ReportScore(3, "slayer", answer);
    games.Flush();
    // The best score is 9, so a 3 changes nothing and the count of writes stays at 2. The caller
    // is still told true.
    EXPECT_EQ(games.Writes(), 2);
    EXPECT_EQ(answers.size(), 39u);
    EXPECT_TRUE(answers.back());
}

TEST(LocalGames, WhatIsPendingReachesTheFileWhenThePlatformGoes) {
    TempDir dir;
    std::string file = (dir.path / "games.json").string();
    auto games = std::make_shared<platform::LocalGamesPlatform>(file);
    platform::Social::Configure(games);
    platform::Social::ActivateConfigured();
    platform::Social::Active().Authenticate(nullptr);
    platform::Social::Active().ReportProgress("a", 1.0, nullptr);
    platform::Social::Flush();
    EXPECT_EQ(ReadJson(file)["achievements"]["a"], 1.0) << "the service's flush reaches the active platform";
    platform::Social::Active().ReportProgress("a", 1.0, nullptr);
    platform::Social::Active().ReportScore(4, "board", nullptr);
    // Gives up the test's own pointer first, so that the service holds the last one and `Reset`
    // destroys the platform, which writes the pending records.
    games.reset();
    platform::Social::Reset();  // the last owner lets go
    nlohmann::json j = ReadJson(file);
    // One report was flushed and one was still pending: 1.0 + 1.0 = 2.0.
    EXPECT_EQ(j["achievements"]["a"], 2.0);
    EXPECT_EQ(j["leaderboards"]["board"], 4);
}

TEST(LocalGames, AFailedWriteAnswersTheFramesReportsFalse) {
    TempDir dir;
    // Under a regular file nothing can be made, not even by root.
    std::ofstream((dir.path / "file").string()) << "x";
    platform::LocalGamesPlatform games((dir.path / "file" / "games.json").string());
    games.Authenticate(nullptr);
    std::vector<bool> answers;
    for (int i = 0; i < 3; ++i)
        games.ReportProgress("a", 1.0, [&](bool ok) { answers.push_back(ok); });
    games.Flush();
    // One write fails, but each of the three reports gets its own false.
    EXPECT_EQ(answers, std::vector<bool>(3, false));
    EXPECT_DOUBLE_EQ(games.Progress("a"), 3.0) << "kept in memory for the next write";
}

TEST(LocalGames, BrokenFileStartsAfreshAndFailingSignInRefusesReports) {
    TempDir dir;
    std::string file = (dir.path / "games.json").string();
    std::ofstream(file) << "{not json";
    // Set up before the platform is made, because the constructor reads the file and logs the
    // error.
    LogCapture logs;
    platform::LocalGamesPlatform games(file, /*signInSucceeds=*/false);
    EXPECT_TRUE(logs.Contains("unreadable", LogLevel::Error));
    // Starts as true, so only a callback that ran with false can change it.
    bool ok = true;
    games.Authenticate([&](bool b) { ok = b; });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(games.IsAuthenticated());
}

TEST(LocalGames, ABestScoreThatIsNoWholeInt64IsLeftOutWithALogLine) {
    TempDir dir;
    std::string file = (dir.path / "games.json").string();
    // The boards probe the limits of a signed 64-bit score: two lie far outside, "wide" is 2^64 -
    // 1 and so above the maximum of 2^63 - 1, "half" has a fraction and "text" is a string.
    // "least" is exactly the minimum and must be accepted.
    std::ofstream(file) << R"({"achievements": {"a": 2},
        "leaderboards": {"huge": 1e300, "low": -1e300, "wide": 18446744073709551615, "half": 2.5,
                         "text": "5", "kept": 40, "least": -9223372036854775808}})";
    LogCapture logs;
    platform::LocalGamesPlatform games(file);
    for (const char* board : {"huge", "low", "wide", "half", "text"}) {
        EXPECT_TRUE(logs.Contains("\"" + std::string(board) + "\" is not a whole number", LogLevel::Error))
            << board;
        // A board that was left out reads as 0, the same as one with no score.
        EXPECT_EQ(games.BestScore(board), 0) << board;
    }
    // One line for each of the five bad boards, and none for the good entries.
    EXPECT_EQ(logs.Count(LogLevel::Error), 5);
    EXPECT_EQ(games.BestScore("kept"), 40) << "the rest of the file holds";
    EXPECT_EQ(games.BestScore("least"), INT64_MIN);
    EXPECT_DOUBLE_EQ(games.Progress("a"), 2.0);
}

}  // namespace
}  // namespace us::test
