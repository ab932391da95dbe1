#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/RunGame.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

class BadNumbers : public ::testing::Test {
protected:
    fs::path base = fs::temp_directory_path() / ("us-numbers-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(base); }
    void TearDown() override { fs::remove_all(base); }
};

TEST_F(BadNumbers, ARecordingWithANumberThatIsNotFiniteIsABrokenOneNamingItsLine) {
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
