// Backups of the store: what a kill while one is made leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>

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
    auto store = Preferences::Open(dir);
    store->SetInt("totalFunds", 777);
    store->SetString("result_map1", "5;0;0");
    store->SetFloat("SensX", 3.0f);
    EXPECT_TRUE(store->Save());
    return store->Entries();
}

TEST(PreferencesBackupsTest, AKillWhileABackupIsMadeLeavesNoPartialBackupListed) {
    FaultVfs vfs;
    TempStoreFolder folder;
    const std::string& dir = folder.path();
    const auto progress = SaveProgress(dir);
    int outcome = FaultVfs::kKilledExit;
    for (int change = 1; outcome == FaultVfs::kKilledExit && change < 200; ++change) {
        SCOPED_TRACE("killed at change " + std::to_string(change));
        outcome = FaultVfs::InChild([&] {
            auto store = Preferences::Open(dir);
            FaultVfs::killAtChange = change;
            PreferencesBackups::Make(*store, dir);
        });
        ASSERT_TRUE(outcome == 0 || outcome == FaultVfs::kKilledExit) << outcome;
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
    EXPECT_EQ(size_t(std::distance(backups, fs::directory_iterator())), PreferencesBackups::List(dir).size());
}

}  // namespace
}  // namespace us
