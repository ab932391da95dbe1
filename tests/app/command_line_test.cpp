#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/CommandLine.h"

namespace us::test {
namespace {

struct GameRun {
    int exitCode;
    std::string out;
};

// Runs the game executable with `args`, standard error folded into the output.
GameRun RunGame(const std::string& args) {
    std::string cmd = std::string(US_GAME_EXE) + " " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0)
        out.append(buf.data(), n);
    int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string TempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("us-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(CommandLine, ParsesFlagsAndRefusesBadOnes) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--headless", "--frames", "10", "--seed", "3"}, true},
        {{"--seconds", "1.5"}, true},
        {{"--data-dir", "/tmp/x"}, true},
        {{"--frames"}, false},
        {{"--frames", "ten"}, false},
        {{"--frames", "-1"}, false},
        {{"--frames", "1", "--seconds", "1"}, false},
        {{"--bogus"}, false},
        {{"--headless", "--level", "map1:2"}, true},
        {{"--headless", "--level", "map1"}, false},
        {{"--headless", "--level", ":1"}, false},
        {{"--headless", "--level", "map1:x"}, false},
    };
    for (auto& c : cases) {
        app::Options o;
        EXPECT_EQ(!app::Parse(c.args, o).has_value(), c.ok) << c.args[0];
    }
    app::Options o;
    ASSERT_FALSE(app::Parse({"--headless", "--frames", "10", "--seed", "3"}, o));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.seed, 3u);
}

TEST(CommandLine, ExecutableRunsHeadlessAndAnswersHelpVersionAndBadFlags) {
    std::string dir = TempDir();
    GameRun ok = RunGame("--headless --frames 30 --data-dir " + dir);
    EXPECT_EQ(ok.exitCode, 0) << ok.out;
    EXPECT_NE(ok.out.find("\"frames\": 30"), std::string::npos) << ok.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/undead-sweep.log")) << "every file goes to the data dir";

    GameRun signedOut = RunGame("--headless --frames 2 --games-signed-out --data-dir " + dir);
    EXPECT_NE(signedOut.out.find("Authenticate False"), std::string::npos) << signedOut.out;
    EXPECT_NE(ok.out.find("Authenticate True"), std::string::npos) << ok.out;

    GameRun help = RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: undead-sweep"), std::string::npos);
    GameRun version = RunGame("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("undead-sweep ", 0), 0u);
    GameRun bad = RunGame("--bogus");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.out.find("unknown option: --bogus"), std::string::npos);
    EXPECT_NE(bad.out.find("Usage:"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The last line of a level run, as scripts read it.
std::string LastLine(const std::string& out) {
    size_t end = out.find_last_not_of('\n');
    size_t start = out.rfind('\n', end);
    return out.substr(start == std::string::npos ? 0 : start + 1,
                      end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(CommandLine, LevelRunPrintsItsSummaryAndRefusesUnknownMapsAndZones) {
    std::string dir = TempDir();
    GameRun run = RunGame("--headless --level map1:2 --frames 90 --data-dir " + dir);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(LastLine(run.out),
              "{\"map\": \"map1\", \"zone\": 2, \"goal\": 10, \"kills\": 0, \"health\": 100, \"state\": "
              "\"playing\", \"stored_result\": 0, \"frames\": 90}");

    for (const char* level : {"map9:0", "map1:3", "map_tutor:-1"}) {
        GameRun bad = RunGame(std::string("--headless --level ") + level + " --data-dir " + dir);
        EXPECT_EQ(bad.exitCode, 2) << level;
        EXPECT_NE(bad.out.find("undead-sweep: "), std::string::npos) << bad.out;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace us::test
