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

}  // namespace
}  // namespace us::test
