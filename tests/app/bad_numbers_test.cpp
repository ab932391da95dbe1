/*
 * Runs the real executable with non-finite numbers in its two inputs, the preferences store and an
 * input recording. Stored look settings must fall back to the defaults without a word from the
 * player, which is checked by comparing camera angles between two data folders. A recording must
 * instead be refused with exit code 2.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/prefs/Preferences.h"
#include "tests/app/RunGame.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

class BadNumbers : public ::testing::Test {
protected:
    fs::path base = fs::temp_directory_path() / ("us-numbers-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(base); }
    void TearDown() override { fs::remove_all(base); }
    // A level run that turns the camera with the mouse, in its own data folder.
    std::string Look(const std::string& folder) {
        // The temporary stream closes at the end of the statement, so the recording is complete
        // before the game opens it.
        std::ofstream(base / "look.txt") << "# screen 1280 720\n10 MouseMove 700 300 60 -20\n"
                                            "11 MouseMove 760 280 60 -20\n12 MouseMove 820 260 60 -20\n";
        GameRun run = RunGame("--headless --level map1:0 --frames 30 --data-dir " + (base / folder).string() +
                              " --input " + (base / "look.txt").string());
        EXPECT_EQ(run.exitCode, 0) << run.out;
        size_t at = run.out.find("\"yaw\":");
        // Cuts out the yaw and pitch fields only; without a yaw the whole output is returned, so
        // the failed comparison shows it.
        return at == std::string::npos ? run.out : run.out.substr(at, run.out.find(",\"sprinting\"") - at);
    }
};

TEST_F(BadNumbers, LookSettingsThatAreNoNumberTurnTheCameraAsTheDefaultsDo) {
    // A store that has seen a level: no help opens at the start, and the mouse looks at once.
    for (const char* folder : {"fresh", "broken"}) {
        auto store = Preferences::Open((base / folder).string());
        store->SetInt("FirstTimeLaunch", 1);
        ASSERT_TRUE(store->Save());
    }
    const std::string byDefault = Look("fresh");
    // Pinned to real angles, as two runs that both ignored the mouse would also agree with each
    // other.
    EXPECT_EQ(byDefault, "\"yaw\":24.0,\"pitch\":8.0");
    {
        auto store = Preferences::Open((base / "broken").string());
        store->SetFloat("SensX", std::numeric_limits<float>::quiet_NaN());  // the file holds NULL
        store->SetFloat("SensY", std::numeric_limits<float>::infinity());
        store->SetFloat("InvertY", -std::numeric_limits<float>::infinity());
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(Look("broken"), byDefault);
}

TEST_F(BadNumbers, ARecordingWithANumberThatIsNotFiniteIsABrokenOneNamingItsLine) {
    // The first line is valid and the second holds the nan, so the message has to count lines to
    // pass.
    std::ofstream(base / "bad.txt") << "10 KeyDown W\n20 TouchDown 1 nan 300\n";
    GameRun run = RunGame("--headless --level map1:0 --frames 30 --data-dir " + (base / "data").string() +
                          " --input " + (base / "bad.txt").string());
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("is not an input recording (line 2: a number that is not finite"),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace us::test
