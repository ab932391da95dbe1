/*
 * Checks that a store which cannot be opened or written at start loses no earlier progress once
 * the fault clears. `SaveProgress` lays down known values, `FaultVfs` switches simulate the fault,
 * and the test changes values in memory, sees a save fail, lifts the fault and saves again. What
 * survives depends on whether the values were readable at the start: changes built on real values
 * are written, while those built on defaults give way to the file. The last test covers `Read`,
 * which looks at a store without opening it for writing.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/TempStoreFolder.h"
#include "tests/platform/prefs/faults/FaultVfs.h"

namespace us {
namespace {

namespace fs = std::filesystem;
using testing::FaultVfs;

// The progress of an earlier run, closed cleanly.
void SaveProgress(const std::string& dir) {
    auto store = Preferences::Open(dir);
    store->SetString("result_map1", "12;15;0");
    store->SetInt("totalFunds", 500);
    store->SetFloat("SensX", 3.0f);
    ASSERT_TRUE(store->Save());
}

// What the menu and the level selection do with what they read.
void PlayASession(Preferences& store) {
    // With nothing readable the default "" is shorter than two characters, so a fresh result is
    // stored over progress the session could not see. With "12;15;0" read, nothing is set.
    if (store.GetString("result_map1", "").size() < 2) store.SetString("result_map1", "0;0;0");
    // On an unreadable store this gives 0 + 15 = 15, a total that must not replace the 500 in the
    // file.
    store.SetInt("totalFunds", store.GetInt("totalFunds", 0) + 15);
    // Handed to the level without reading it first: this run's own choice.
    store.SetString("locationName", "map2");
}

TEST(PreferencesUnwritableTest, AStoreUnreadableAtStartKeepsItsValuesWhenItCanBeOpenedLater) {
    TempStoreFolder dir;
    SaveProgress(dir.path());
    FaultVfs vfs;
    FaultVfs::unreadable = true;
    Log::SetStderr(false);
    auto store = Preferences::Open(dir.path());
    EXPECT_FALSE(store->IsOpen());
    EXPECT_FALSE(store->SaveProblem().empty());
    PlayASession(*store);
    EXPECT_EQ(store->GetString("result_map1", ""), "0;0;0") << "the session plays on defaults";
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->SaveProblem().empty());

    FaultVfs::unreadable = false;
    // The first save that reaches the file has to merge. Keys the session read as absent before
    // setting them take the file's values, so funds end at 500, neither 15 nor 515. `locationName`
    // was set without being read, so it is kept.
    EXPECT_TRUE(store->Save());
    Log::SetStderr(true);
    EXPECT_EQ(store->SaveProblem(), "");
    auto again = Preferences::Open(dir.path());
    // Checks the live store as well as a fresh one: the save must also bring the file's values
    // into memory, or the running session would go on with its defaults.
    for (Preferences* s : {store.get(), again.get()}) {
        EXPECT_EQ(s->GetString("result_map1", ""), "12;15;0");
        EXPECT_EQ(s->GetInt("totalFunds", 0), 500);
        EXPECT_EQ(s->GetFloat("SensX", 0), 3.0f);
        EXPECT_EQ(s->GetString("locationName", ""), "map2");
    }
}

// Leaves the last save in the WAL, as a killed game does.
void SaveAndDie(const std::string& dir) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::SetStderr(false);
        auto store = Preferences::Open(dir);
        store->SetInt("totalFunds", 700);
        // `_exit` runs no destructors, so the store is never closed and its WAL is not folded into
        // the main file.
        _exit(store->Save() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Proves the setup: without a filled WAL the case would only repeat the cleanly closed one.
    ASSERT_GT(fs::file_size(dir + "/" + std::string(Preferences::kFileName) + "-wal"), 0u);
}

TEST(PreferencesUnwritableTest, AStoreOnAFullDiskIsReadWithoutSharedMemoryAndWrittenOnceItCanBe) {
    struct Case {
        const char* what;
        bool walLeft;
        // What must be read: 500 from `SaveProgress`, or 700 from `SaveAndDie`. A read that passed
        // over the WAL would give 500 in both cases.
        int32_t funds;
    } cases[] = {{"closed cleanly", false, 500}, {"last save still in the WAL", true, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempStoreFolder dir;
        SaveProgress(dir.path());
        if (c.walLeft) SaveAndDie(dir.path());
        FaultVfs vfs;
        FaultVfs::full = true;
        // SQLite normally keeps a shared-memory file beside a WAL database. Refusing it as well
        // means the values have to be read without one.
        FaultVfs::noSharedMemory = true;
        Log::SetStderr(false);
        auto store = Preferences::Open(dir.path());
        EXPECT_FALSE(store->IsOpen());
        EXPECT_EQ(store->SaveProblem(), "the disk is full");
        EXPECT_EQ(store->GetString("result_map1", ""), "12;15;0");
        EXPECT_EQ(store->GetInt("totalFunds", 0), c.funds);
        // Read values are the base of this run's changes, so these go to the file later.
        store->SetInt("totalFunds", store->GetInt("totalFunds", 0) + 15);
        store->SetString("result_map1", "12;15;9");
        EXPECT_FALSE(store->Save());

        FaultVfs::full = false;
        FaultVfs::noSharedMemory = false;
        // Here the session did read the real values, so its changes win: 500 becomes 515, and 700
        // becomes 715.
        EXPECT_TRUE(store->Save());
        Log::SetStderr(true);
        auto again = Preferences::Open(dir.path());
        EXPECT_EQ(again->GetInt("totalFunds", 0), c.funds + 15);
        EXPECT_EQ(again->GetString("result_map1", ""), "12;15;9");
        EXPECT_EQ(again->GetFloat("SensX", 0), 3.0f);
    }
}

TEST(PreferencesUnwritableTest, ReadChangesNothingAndTellsAbsentDamagedAndUnreadableApart) {
    TempStoreFolder dir;
    using State = Preferences::Snapshot::State;
    EXPECT_EQ(Preferences::Read(dir.path()).state, State::Absent);
    SaveProgress(dir.path());
    // The folder's listing before the read; the same listing afterwards shows that no file was
    // added, renamed or removed.
    auto before = std::vector<fs::path>(fs::directory_iterator(dir.path()), {});
    Preferences::Snapshot sound = Preferences::Read(dir.path(), true);
    EXPECT_EQ(sound.state, State::Sound);
    EXPECT_EQ(sound.values.size(), 3u);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir.path()), {}), before)
        << "a read makes no WAL or shared-memory file";

    std::string file = (fs::path(dir.path()) / "file").string();
    std::ofstream(file) << "x";
    // The parent of this path is a regular file, so the store is neither absent nor damaged: it
    // cannot be reached, and the reason says why.
    Preferences::Snapshot blocked = Preferences::Read(file + "/data");
    EXPECT_EQ(blocked.state, State::Unreadable);
    EXPECT_NE(blocked.reason.find("is a file"), std::string::npos) << blocked.reason;

    std::ofstream(dir.StoreFile(), std::ios::trunc) << std::string(4096, 'z');
    Preferences::Snapshot damaged = Preferences::Read(dir.path());
    EXPECT_EQ(damaged.state, State::Damaged);
    // The damaged file is still in place at its full size; `Read` reports damage but does not move
    // the file aside as `Open` does.
    EXPECT_EQ(fs::file_size(dir.StoreFile()), 4096u);
}

}  // namespace
}  // namespace us
