// Backups of the store: their order whatever the clock says, which are kept, and what a kill
// while one is made leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesBackups.h"
#include "platform/prefs/TempStoreFolder.h"
#include "tests/platform/prefs/faults/FaultVfs.h"

namespace us {
namespace {

namespace fs = std::filesystem;
using testing::FaultVfs;
using Values = std::map<std::string, PrefValue, std::less<>>;

// A store with some progress in it, saved and closed.
Values SaveProgress(const std::string& dir) {
    // The entries returned are the yardstick for the kill test, which compares each restored
    // backup with them.
    auto store = Preferences::Open(dir);
    store->SetInt("totalFunds", 777);
    store->SetString("result_map1", "5;0;0");
    store->SetFloat("SensX", 3.0f);
    EXPECT_TRUE(store->Save());
    return store->Entries();
}

using Clock = std::chrono::system_clock;
// Exactly midnight UTC, hence the 000000 that ends the backup names expected below.
const Clock::time_point kToday = Clock::from_time_t(1798761600);  // 2027-01-01

// The "n" that backup `name` of `dir` holds, or -1 when it cannot be restored.
int NumberIn(const std::string& dir, const std::string& name) {
    // Starts from an empty store, so a number found can only have come from the backup. A backup
    // that restores but holds no "n" gives -1 as well.
    auto restored = Preferences::InMemory();
    std::string error;
    if (!PreferencesBackups::Restore(*restored, dir, name, error)) return -1;
    return restored->GetInt("n", -1);
}

// A backup as older builds named it, by its date alone, holding `n` (nothing when n < 0).
void MakeDatedBackup(const std::string& dir, const std::string& name, int n) {
    auto store = Preferences::Open((fs::path(dir) / PreferencesBackups::kFolder / name).string());
    if (n >= 0) store->SetInt("n", n);
    ASSERT_TRUE(store->Save());
}

// With the clock set back, the fifth backup is dated 800 days before the first and must still be
// listed last. Sorting by date would fail here, and in the third case the dates cannot tell the
// backups apart at all.
TEST(PreferencesBackupsTest, BackupsKeepTheOrderTheyWereMadeInWhateverTheClockSays) {
    struct Case {
        const char* what;
        std::vector<int> daysFromToday;  // of each backup made, in turn
    };
    for (const Case& c :
         {Case{"clock running", {0, 1, 2, 3, 4}}, Case{"clock set back", {400, 0, -30, -31, -400}},
          Case{"the same second", {0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.what);
        TempStoreFolder folder;
        auto store = Preferences::InMemory();
        std::vector<std::string> made;
        for (size_t i = 0; i < c.daysFromToday.size(); ++i) {
            store->SetInt("n", int(i));
            made.push_back(PreferencesBackups::Make(*store, folder.path(),
                                                    kToday + std::chrono::hours(24) * c.daysFromToday[i]));
            ASSERT_FALSE(made.back().empty());
            // The backup just made is there, the newest, whatever its date.
            std::vector<std::string> listed = PreferencesBackups::List(folder.path());
            // Stops the test here if the list is empty, since back() on an empty vector is
            // undefined.
            ASSERT_FALSE(listed.empty());
            EXPECT_EQ(listed.back(), made.back());
            EXPECT_EQ(NumberIn(folder.path(), listed.back()), int(i));
        }
        // Only the last kKeep backups survive, oldest first. A case needs at least kKeep entries,
        // or the iterator would start before the beginning of `made`.
        EXPECT_EQ(PreferencesBackups::List(folder.path()),
                  std::vector<std::string>(made.end() - PreferencesBackups::kKeep, made.end()));
    }
}

TEST(PreferencesBackupsTest, OlderBuildsBackupsStayReadableAndEmptyOnesAreNeitherMadeNorKept) {
    TempStoreFolder folder;
    const std::string& dir = folder.path();
    MakeDatedBackup(dir, "store-2026-12-24-235900", 1);
    MakeDatedBackup(dir, "store-2026-12-24-235900-2", -1);
    MakeDatedBackup(dir, "store-2026-12-24-235900-3", -1);
    MakeDatedBackup(dir, "store-2026-12-25-000000", 2);

    auto store = Preferences::InMemory();
    // Nothing is written and nothing is cleared out either: the four backups, two of them empty,
    // are still listed afterwards.
    EXPECT_EQ(PreferencesBackups::Make(*store, dir, kToday), "") << "an empty store has nothing to keep";
    EXPECT_EQ(PreferencesBackups::List(dir).size(), 4u);

    store->SetInt("n", 3);
    // 365 days before kToday is 2026-01-01, earlier than both dated backups, yet the new one must
    // be listed after them. Date-only names do not count towards the numbering, so it gets 000001.
    std::string made = PreferencesBackups::Make(*store, dir, kToday - std::chrono::hours(24 * 365));
    EXPECT_EQ(made, "store-000001-2026-01-01-000000");
    std::vector<std::string> expected{"store-2026-12-24-235900", "store-2026-12-25-000000", made};
    EXPECT_EQ(PreferencesBackups::List(dir), expected);
    EXPECT_EQ(NumberIn(dir, "store-2026-12-24-235900"), 1);
    EXPECT_EQ(NumberIn(dir, "store-2026-12-25-000000"), 2);

    store->SetInt("n", 4);
    std::string next = PreferencesBackups::Make(*store, dir, kToday);
    EXPECT_EQ(next, "store-000002-2027-01-01-000000");
    // Four backups with content now exist and three stay. The one dropped is the first in list
    // order, from 2026-12-24, although `made` bears an earlier date.
    expected = {"store-2026-12-25-000000", made, next};
    EXPECT_EQ(PreferencesBackups::List(dir), expected);
}

TEST(PreferencesBackupsTest, AKillWhileABackupIsMadeLeavesNoPartialBackupListed) {
    // Installed before a store is opened, because a connection takes its file system at opening.
    FaultVfs vfs;
    TempStoreFolder folder;
    const std::string& dir = folder.path();
    const auto progress = SaveProgress(dir);
    int outcome = FaultVfs::kKilledExit;
    // The first child dies at its first change, the next at its second, and so on, until one
    // finishes the backup before its countdown ends and exits 0. The bound ends the loop if none
    // does, and the check after it then fails.
    for (int change = 1; outcome == FaultVfs::kKilledExit && change < 200; ++change) {
        SCOPED_TRACE("killed at change " + std::to_string(change));
        outcome = FaultVfs::InChild([&] {
            auto store = Preferences::Open(dir);
            // Armed after the store is open, so the count starts with the backup's work. The child
            // sets its own copy of the counter; the parent's stays 0.
            FaultVfs::killAtChange = change;
            PreferencesBackups::Make(*store, dir);
        });
        ASSERT_TRUE(outcome == 0 || outcome == FaultVfs::kKilledExit) << outcome;
        // The list may be empty after an early kill, but whatever it names must restore in full.
        for (const std::string& name : PreferencesBackups::List(dir)) {
            auto restored = Preferences::InMemory();
            std::string error;
            ASSERT_TRUE(PreferencesBackups::Restore(*restored, dir, name, error)) << error;
            EXPECT_EQ(restored->Entries(), progress) << name;
        }
    }
    EXPECT_EQ(outcome, 0) << "the backup was never completed";
    // What the kills left part way was swept away by the backups made after them.
    fs::directory_iterator backups(fs::path(dir) / PreferencesBackups::kFolder);
    // Counts the folder's raw entries, because List alone would not show a leftover that it passes
    // over.
    EXPECT_EQ(size_t(std::distance(backups, fs::directory_iterator())), PreferencesBackups::List(dir).size());
}

}  // namespace
}  // namespace us
