#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/RunGame.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

// A day-long headless run sent `signal` after two seconds, and SIGKILL 30 seconds later
// should it go on: its exit status as its own (0 for an orderly end) and what it printed.
GameRun RunStoppedBy(const char* signal, const std::string& args) {
    return RunCommand(std::string("timeout --preserve-status -k 30 -s ") + signal + " 2 " + US_GAME_EXE +
                      " --headless --frames 5184000 " + args + " 2>/dev/null");
}

TEST(QuitSignals, AHeadlessRunAskedToStopEndsWithItsSaveAndSummary) {
    fs::path dir = fs::temp_directory_path() / ("us-signals-" + std::to_string(::getpid()));
    for (const char* signal : {"INT", "TERM"}) {
        fs::remove_all(dir);
        auto [code, out] = RunStoppedBy(signal, "--data-dir " + dir.string());
        EXPECT_EQ(code, 0) << signal << " (137: it had to be killed)\n" << out;
        auto summary = nlohmann::json::parse(out, nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << out;
        EXPECT_EQ(summary["scene"], "MainMenu");
        EXPECT_GT(summary["frames"], 0);
        EXPECT_LT(summary["frames"], 5184000);
        EXPECT_TRUE(fs::exists(dir / "preferences.sqlite"));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace us::test
