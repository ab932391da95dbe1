#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/RunGame.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

// A day-long headless run in `dir` sent `signal` once it has taken its data folder (its
// handlers are in place by then, however slowly a loaded machine starts it), and SIGKILL 30
// seconds later should it go on: its exit status as its own (0 for an orderly end, 128 plus
// the signal when it died of one) and what it printed.
GameRun RunStoppedBy(const char* signal, const fs::path& dir) {
    const std::string d = dir.string();
    return RunCommand(std::string(US_GAME_EXE) + " --headless --frames 5184000 --data-dir " + d +
                      " 2>/dev/null & p=$!; for i in $(seq 600); do [ -e " + d +
                      "/undead-sweep.lock ] && break; sleep 0.05; done; sleep 0.5; kill -" + signal +
                      " $p; ( sleep 30; kill -KILL $p ) >/dev/null 2>&1 & w=$!; wait $p; s=$?; "
                      "kill $w 2>/dev/null; exit $s");
}

TEST(QuitSignals, AHeadlessRunAskedToStopEndsWithItsSaveAndSummary) {
    fs::path dir = fs::temp_directory_path() / ("us-signals-" + std::to_string(::getpid()));
    for (const char* signal : {"INT", "TERM"}) {
        fs::remove_all(dir);
        auto [code, out] = RunStoppedBy(signal, dir);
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
