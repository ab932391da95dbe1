/*
 * Tests the log file: the form of its lines, the level filter, rotation by size, and what happens
 * when writes fail. The logger is global, so a test opens the file in a folder of its own and the
 * fixture resets the logger afterwards. LogCapture receives lines apart from the file, which shows
 * whether a line was filtered out or only failed to reach the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so an empty result does not prove that the
// file exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own, and the log's global state put back afterwards.
class LogFile : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file() const { return dir / "undead-sweep.log"; }
    fs::path older() const { return dir / "undead-sweep.log.1"; }
    void SetUp() override {
        static std::atomic<int> n{0};
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process.
        dir = fs::temp_directory_path() / ("us-log-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::create_directories(dir);
        Log::SetStderr(false);
    }
    void TearDown() override {
        // The file is closed before its folder is removed, so the logger no longer holds it open.
        Log::CloseFile();
        Log::SetStderr(true);
        Log::SetLevel(LogLevel::Info);
        fs::remove_all(dir);
    }
};

TEST_F(LogFile, LinesCarryTheTimeAndDebugLinesOnlyWhenAsked) {
    LogCapture capture;
    ASSERT_TRUE(Log::OpenFile(dir.string()));
    // The level is still Info here, so this is dropped for the file and the sinks alike. Three
    // lines remain: the start, the warning and the second debug line.
    Log::Debug("hidden detail");
    Log::Started("1.2.3", 42, "/data/here");
    Log::Warning("careful");
    Log::SetLevel(LogLevel::Debug);
    Log::Debug("shown detail");
    Log::CloseFile();

    std::istringstream lines(Read(file()));
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);)
        got.push_back(l);
    ASSERT_EQ(got.size(), 3u);
    // Group 1 is the text after the UTC time. The start line has no level in front, while warnings
    // and debug lines do.
    const std::regex stamp(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (.*)$)");
    const char* want[] = {"Started undead-sweep 1.2.3, seed 42, data folder /data/here", "warning: careful",
                          "debug: shown detail"};
    for (size_t i = 0; i < got.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(got[i], m, stamp)) << got[i];
        EXPECT_EQ(m[1], want[i]);
    }
    // Sinks get the same lines, without the time.
    EXPECT_FALSE(capture.Contains("hidden detail"));
    EXPECT_TRUE(capture.Contains("shown detail", LogLevel::Debug));
    EXPECT_EQ(capture.Lines().size(), 3u);
}

TEST_F(LogFile, RotatesOnceTheFileIsKnownToBeOverItsSize) {
    // A file already over its size when opened rotates at the next line.
    std::ofstream(file()) << std::string(300, 'x') << "\n";
    ASSERT_TRUE(Log::OpenFile(dir.string(), 256));
    Log::Info("first");
    EXPECT_NE(Read(older()).find(std::string(300, 'x')), std::string::npos);
    // The line that sets off the rotation does not land in the new file.
    EXPECT_TRUE(Read(file()).empty());
    for (int i = 0; i < 20; ++i)
        Log::Info("line " + std::to_string(i));
    // 20 lines of about 36 bytes: the history rotated again and the newest lines are kept.
    EXPECT_EQ(Read(older()).find(std::string(300, 'x')), std::string::npos);
    EXPECT_NE(Read(file()).find("line 19"), std::string::npos);
    // Twenty lines come to well over twice the 256 byte limit. Only one older file is checked for,
    // and each rotation replaces it, which is how the x text disappeared.
    EXPECT_LT(fs::file_size(file()), 256u);
}

TEST_F(LogFile, AFullDiskLosesTheNewLinesButNeverTheHistory) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no full device here";
    std::ofstream(older()) << "the last session's history\n";
    // Every write to the log file fails with "no space left on the device".
    fs::create_symlink("/dev/full", file());
    // Two lines would pass 64 bytes. If failed writes counted towards the size, rotation would
    // soon move the link over the history.
    ASSERT_TRUE(Log::OpenFile(dir.string(), 64));
    LogCapture capture;
    for (int i = 0; i < 50; ++i)
        Log::Error("a line that cannot be written " + std::to_string(i));
    ASSERT_FALSE(fs::is_symlink(older())) << "the unwritable file was rotated over the history";
    EXPECT_EQ(Read(older()), "the last session's history\n");
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(capture.Lines().size(), 50u) << "other sinks still get every line";
}

}  // namespace
}  // namespace us::test
