/*
 * Starts the real game on data folders whose files have been swapped for FIFOs or symbolic links,
 * and on recordings that are not regular files. The fixture gives every test a fresh data folder
 * and a separate, empty folder for links to point at. The checks then read the exit code and
 * output, and look at what kind of file stands at each path afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/app/RunGame.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

class SideFiles : public ::testing::Test {
protected:
    // The process id keeps test processes running at once apart; data and elsewhere are built from
    // base, so base must be declared first.
    fs::path base = fs::temp_directory_path() / ("us-side-" + std::to_string(::getpid()));
    fs::path data = base / "data";
    fs::path elsewhere = base / "elsewhere";
    void SetUp() override {
        // Clears what an interrupted run with the same process id may have left, since mkfifo and
        // create_symlink fail on an existing name.
        fs::remove_all(base);
        fs::create_directories(data);
        fs::create_directories(elsewhere);
    }
    void TearDown() override { fs::remove_all(base); }
};

// Every file a start reads or writes in the data folder (which --data-dir makes the config
// and state folder too).
constexpr const char* kSideFiles[] = {
    "preferences.sqlite", "input-bindings.json", "gamecontrollerdb.txt", "remote-config.json",
    "games.json",         "consent.json",        "analytics.jsonl",      "undead-sweep.log",
};

TEST_F(SideFiles, FifosInTheirPlaceNeitherHoldUpTheStartNorAreTouched) {
    // A plain open of a FIFO for reading blocks until a writer appears, and none ever does here,
    // so one careless open would hang the start.
    for (const char* name : kSideFiles)
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0) << name;
    GameRun run = RunGame("--headless --frames 30 --data-dir " + data.string(), 90);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("\"frames\":30"), std::string::npos) << run.out;
    for (const char* name : kSideFiles)
        EXPECT_TRUE(fs::is_fifo(data / name)) << name;
}

TEST_F(SideFiles, AFirstRunReplacesDanglingLinksInsteadOfWritingThroughThem) {
    // The targets do not exist, so creating a file through such a link would make it appear in
    // elsewhere.
    for (const char* name : kSideFiles)
        fs::create_symlink(elsewhere / name, data / name);
    // The database's companion files and the partly written .part files get links too, as they are
    // written beside the main ones.
    for (const char* name : {"preferences.sqlite-wal", "preferences.sqlite-shm", "input-bindings.json.part",
                             "remote-config.json.part"})
        fs::create_symlink(elsewhere / name, data / name);
    GameRun run = RunGame("--headless --frames 30 --data-dir " + data.string(), 90);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing was written where the links pointed";
    // symlink_status does not follow links, so a link left in place would fail even if its target
    // were a regular file.
    for (const char* name : {"preferences.sqlite", "input-bindings.json", "remote-config.json",
                             "analytics.jsonl", "undead-sweep.log"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / name)))
            << name << " was made in the data folder";
}

TEST_F(SideFiles, AnInputRecordingThatIsNoRegularFileIsABrokenRecording) {
    ASSERT_EQ(::mkfifo((base / "fifo.txt").c_str(), 0600), 0);
    fs::create_directories(base / "folder.txt");
    for (const char* input : {"fifo.txt", "folder.txt"}) {
        GameRun run = RunGame(
            "--headless --frames 5 --data-dir " + data.string() + " --input " + (base / input).string(), 90);
        EXPECT_EQ(run.exitCode, 2) << input << "\n" << run.out;
        EXPECT_NE(run.out.find("is not an input recording (not a regular file)"), std::string::npos)
            << run.out;
    }
}

}  // namespace
}  // namespace us::test
