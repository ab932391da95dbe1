/*
 * Checks the saved preferences and the two operations SavedState performs on them: the first-run
 * set-up and the booking of a level's result. Tests write preferences through their keys, run the
 * operation, then often reopen the store, so that what they read back has been through the file.
 * Booking moves one pending result into the funds, the kill total and the map's zone list, then
 * sets the pending result to 0. FaultVfs makes the file unreadable or kills a child process
 * partway, to check that settings survive and a result is booked exactly once.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedState.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/ScopedPreferencesStore.h"
#include "tests/platform/prefs/faults/FaultVfs.h"

namespace us {
namespace {

class SavedStateTest : public ::testing::Test {
protected:
    // Tests change the platform and the screen size, which are static, so both are put back before
    // the next test runs.
    void TearDown() override {
        Application::Reset();
        Screen::Reset();
    }
    // GoogleTest builds a new fixture for each test, so each one gets its own store. Reopen()
    // plays the part of a restart.
    ScopedPreferencesStore store_;
};

TEST_F(SavedStateTest, FreshInstallReadsEveryDefault) {
    EXPECT_EQ(prefs::kVersion.Get(), 0);
    EXPECT_EQ(prefs::kTotalFunds.Get(), 0);
    EXPECT_EQ(prefs::kUserAge.Get(), -1);
    EXPECT_EQ(prefs::kSensX.Get(), 2.0f);
    EXPECT_EQ(prefs::kInvertY.Get(), -1.0f);
    EXPECT_EQ(prefs::kLocationName.Get(), "null");
    EXPECT_EQ(prefs::kLocationNum.Get(-1), -1);
    // An indexed key joins its name and the index or text, so each weapon and each map has an
    // entry of its own.
    EXPECT_EQ(prefs::kWeaponOwned.Name(3), "WeaponOwned3");
    EXPECT_EQ(prefs::kWeaponOwned.Get(3), "Unpurchased");
    EXPECT_EQ(prefs::kResult.Name("map1"), "result_map1");
    Screen::SetResolution(1600, 900, false);
    // With nothing stored, the native size falls back to the current screen size.
    EXPECT_EQ(prefs::kNativeWidth.Get(), 1600);
    EXPECT_EQ(prefs::kNativeHeight.Get(), 900);
    // "lastWeapon" 5 selects the sixth catalogue weapon's model.
    EXPECT_EQ(WeaponsClass().wConf[size_t(prefs::kLastWeapon.Get())].name, "pp90");
    // Inverted look is on for any stored value above 0.
    prefs::kInvertY.Set(1.0f);
    EXPECT_GT(prefs::kInvertY.Get(), 0.0f);
}

// NaN and both infinities count as no number and read as the default, while a finite value out of
// range is clamped. So sensY reads 2 for a stored -inf, not its low end 0.2, but does read 0.2 for
// a stored 0.
TEST_F(SavedStateTest, ASettingReadsItsDefaultForNoNumberAndItsNearestEndBeyondItsRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const prefs::FloatKey& key;
        float stored, read;
    } cases[] = {
        {prefs::kSensX, nan, 2.0f},          {prefs::kSensY, -inf, 2.0f},
        {prefs::kSensX, 100.0f, 8.0f},       {prefs::kSensY, 0.0f, 0.2f},
        {prefs::kInvertY, 5.0f, 1.0f},       {prefs::kThirdPersonFov, 1e30f, 90.0f},
        {prefs::kCameraDistance, inf, 3.5f}, {prefs::kPadLookSens, 2.5f, 2.5f},
        {prefs::kMasterVolume, nan, 1.0f},   {prefs::kVoicesVolume, -1.0f, 0.0f},
        {prefs::kHudScale, 9.0f, 1.5f},      {prefs::kResolGain, nan, 1.0f},
    };
    for (const Case& c : cases) {
        c.key.Set(c.stored);
        // Saved and reopened so that the read goes through the file and not just through the value
        // held in memory.
        ASSERT_TRUE(PreferencesStore::Save());
        store_.Reopen();  // a NaN comes back from the file as the NULL SQLite keeps it as
        EXPECT_EQ(c.key.Get(), c.read) << c.key.name << " stored as " << c.stored;
    }
    prefs::kInvertY.Set(nan);
    EXPECT_EQ(prefs::kInvertY.Get(1.0f), 1.0f) << "a reader's own default serves too";
}

// Set-up runs when the stored version differs from kGameVersion. It then resets the resolution
// gain, to 1 on iPhone and 0.5 on the other platforms listed, and leaves the funds alone.
TEST_F(SavedStateTest, FirstRunSetUpRunsOncePerVersionAndKeepsProgress) {
    struct Case {
        RuntimePlatform platform;
        int32_t storedVersion;
        bool runs;
        float gain;
    } cases[] = {
        {RuntimePlatform::LinuxPlayer, 0, true, 0.5f},
        {RuntimePlatform::Android, 1003, true, 0.5f},
        {RuntimePlatform::IPhonePlayer, 0, true, 1.0f},
        {RuntimePlatform::LinuxPlayer, SavedState::kGameVersion, false, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedVersion);
        PreferencesStore::DeleteAll();
        Application::platform = c.platform;
        Screen::SetResolution(1920, 1080, true);
        prefs::kVersion.Set(c.storedVersion);
        // 0.75 matches neither platform default, so the gain read afterwards shows whether set-up
        // wrote it.
        prefs::kResolGain.Set(0.75f);
        prefs::kTotalFunds.Set(640);
        LogCapture log;
        EXPECT_EQ(SavedState::FirstRunSetup(), c.runs);
        EXPECT_EQ(log.Contains("Settings flushed. Native res: 1920x1080", LogLevel::Info), c.runs);
        EXPECT_EQ(prefs::kVersion.Get(), SavedState::kGameVersion);
        EXPECT_EQ(prefs::kResolGain.Get(), c.gain);
        EXPECT_EQ(prefs::kTotalFunds.Get(), 640);
        if (c.runs) {
            // Read by raw name with a default of 0, since kNativeWidth falls back to the screen's
            // 1920 and would hide a value that was not stored.
            EXPECT_EQ(PreferencesStore::GetInt("nativeWidth", 0), 1920);
            EXPECT_EQ(PreferencesStore::GetInt("nativeHeight", 0), 1080);
            // It saved: a restart finds the new version.
            store_.Reopen();
            EXPECT_EQ(prefs::kVersion.Get(), SavedState::kGameVersion);
        }
        // The version is current by now, so a second call has nothing to do in any of the cases.
        EXPECT_FALSE(SavedState::FirstRunSetup());
    }
}

// A result above 0 is added to funds and kills and replaces the zone's entry in the list; -1 is a
// defeat and 0 means nothing is pending. A list too short for the zone is filled up with zeros:
// "4" with 5 kills in zone 2 becomes "4;0;5". A negative zone still pays out but leaves the list
// as it was.
TEST_F(SavedStateTest, BookingAddsAVictoryToFundsKillsAndTheZoneAndClearsTheResult) {
    struct Case {
        const char* what;
        const char* map;  // nullptr: "locationName" absent
        int32_t zone;
        const char* storedList;  // nullptr: absent
        int32_t result;
        const char* listAfter;
        int32_t gained;
        const char* warning;  // nullptr: none
    } cases[] = {
        {"first win", "map1", 1, "0;0;0", 37, "0;37;0", 37, nullptr},
        {"re-win replaces", "map1", 1, "0;37;0", 12, "0;12;0", 12, nullptr},
        {"last zone", "map2", 2, "5;6;0", 9, "5;6;9", 9, nullptr},
        {"defeat", "map1", 1, "0;37;0", -1, "0;37;0", 0, nullptr},
        {"nothing to book", "map1", 1, "0;37;0", 0, "0;37;0", 0, nullptr},
        {"short list", "map3", 2, "4", 5, "4;0;5", 5, "result_map3 has 1 zones, fewer than zone index 2"},
        {"no list", "map3", 0, nullptr, 5, "5", 5, "result_map3 has 0 zones"},
        {"no map name", nullptr, 0, "0", 3, "3", 3, nullptr},
        {"negative zone", "map1", -1, "0;0;0", 4, "0;0;0", 4, "Result of zone -1 not booked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreferencesStore::DeleteAll();
        prefs::kTotalFunds.Set(100);
        prefs::kTotalFrags.Set(1000);
        if (c.map) prefs::kLocationName.Set(c.map);
        prefs::kLocationNum.Set(c.zone);
        // Without a stored location name the key reads "null", so the list is looked up as
        // result_null.
        std::string map = c.map ? c.map : "null";
        if (c.storedList) prefs::kResult.Set(map, c.storedList);
        prefs::kCurrentLocationResult.Set(c.result);

        LogCapture log;
        SavedState::BookResult();
        store_.Reopen();  // everything below was saved
        EXPECT_EQ(prefs::kResult.Get(map), c.listAfter);
        // The gain is added to the totals whatever the zone held before: a re-win of 12 over 37
        // pays 12, not the difference.
        EXPECT_EQ(prefs::kTotalFunds.Get(), 100 + c.gained);
        EXPECT_EQ(prefs::kTotalFrags.Get(), 1000 + c.gained);
        EXPECT_EQ(prefs::kCurrentLocationResult.Get(), 0);
        // The pending result is set to 0 and its key stays in the store; it is not deleted.
        EXPECT_TRUE(PreferencesStore::HasKey("currentLocationResult"));
        EXPECT_EQ(log.Contains("Level passed: " + std::string(c.listAfter) + " mapName: result_" + map,
                               LogLevel::Info),
                  c.result > 0);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
        } else {
            EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        }
    }
}

TEST_F(SavedStateTest, FirstRunSetUpLeavesTheSavedSettingsOfAStoreUnreadableAtStart) {
    using testing::FaultVfs;
    prefs::kVersion.Set(SavedState::kGameVersion);
    prefs::kNativeWidth.Set(2560);
    prefs::kNativeHeight.Set(1440);
    prefs::kResolGain.Set(0.75f);
    ASSERT_TRUE(PreferencesStore::Save());
    // Differs from the saved 2560x1440, so a set-up that ran by mistake would show in the native
    // size.
    Screen::SetResolution(1280, 720, false);
    // Created before the store is reopened, so that the reopening meets the fault.
    FaultVfs vfs;
    FaultVfs::unreadable = true;
    store_.Reopen();
    ASSERT_FALSE(PreferencesStore::Loaded());
    {
        LogCapture log;
        // With the store unreadable, the stored version can't be known and would look like a fresh
        // install. Set-up therefore returns false and writes nothing, or its defaults would
        // replace the player's settings.
        EXPECT_FALSE(SavedState::FirstRunSetup());
        EXPECT_TRUE(log.Contains("First-run set-up put off", LogLevel::Warning));
    }
    // Readable again by the next save of the session.
    FaultVfs::unreadable = false;
    // One new value, then a save: the file must end up with this change and with the older
    // settings it held before.
    prefs::kSensX.Set(3.0f);
    ASSERT_TRUE(PreferencesStore::Save());
    store_.Reopen();
    EXPECT_EQ(prefs::kNativeWidth.Get(), 2560);
    EXPECT_EQ(prefs::kNativeHeight.Get(), 1440);
    EXPECT_EQ(prefs::kResolGain.Get(), 0.75f);
    EXPECT_EQ(prefs::kSensX.Get(), 3.0f);
    EXPECT_FALSE(SavedState::FirstRunSetup());
}

// A victory of 25 kills in zone 1 of map1, waiting to be booked, saved.
void SaveAVictory() {
    PreferencesStore::DeleteAll();
    prefs::kTotalFunds.Set(100);
    prefs::kTotalFrags.Set(1000);
    prefs::kLocationName.Set("map1");
    prefs::kLocationNum.Set(1);
    prefs::kResult.Set("map1", "0;0;0");
    prefs::kCurrentLocationResult.Set(25);
    ASSERT_TRUE(PreferencesStore::Save());
}

// Repeats the booking in a child process that is killed at change 1, then 2, and so on, until one
// run ends by itself with exit code 0. After each run the parent books again. If the kill came
// before the booking was saved, 25 is still pending and is added now; if it came after, the
// pending result is 0 and nothing is added. Both ways the funds end at 100 + 25 = 125.
TEST_F(SavedStateTest, AKillAtAnyMomentOfTheBookingLeavesTheResultBookedOnce) {
    using testing::FaultVfs;
    FaultVfs vfs;
    const std::string dir = store_.dir();
    int outcome = FaultVfs::kKilledExit;
    for (int change = 1; outcome == FaultVfs::kKilledExit && change < 100; ++change) {
        SCOPED_TRACE("killed at change " + std::to_string(change));
        SaveAVictory();
        // Takes the parent's store out of use first, as the child opens its own on the same
        // directory.
        PreferencesStore::Exchange(nullptr);
        outcome = FaultVfs::InChild([&] {
            PreferencesStore::Exchange(Preferences::Open(dir));
            // Set after the store is opened, right before the booking whose changes are to be
            // interrupted.
            FaultVfs::killAtChange = change;
            SavedState::BookResult();
        });
        // Any other exit code means that the child failed in some way the test did not arrange.
        ASSERT_TRUE(outcome == 0 || outcome == FaultVfs::kKilledExit) << outcome;
        // The next start books whatever is still pending.
        store_.Reopen();
        SavedState::BookResult();
        EXPECT_EQ(prefs::kTotalFunds.Get(), 125);
        EXPECT_EQ(prefs::kTotalFrags.Get(), 1025);
        EXPECT_EQ(prefs::kResult.Get("map1"), "0;25;0");
        EXPECT_EQ(prefs::kCurrentLocationResult.Get(), 0);
    }
    // Fails if 99 kill points were not enough to reach a booking that runs through.
    EXPECT_EQ(outcome, 0) << "the booking never ran to its end";
}

// INT32_MAX - 1 plus 10 would overflow a signed 32-bit integer, so the funds stop at INT32_MAX.
// The kill total starts from 0 and takes the full 10, since each total is limited separately.
TEST_F(SavedStateTest, BookingSaturatesInsteadOfOverflowing) {
    prefs::kTotalFunds.Set(INT32_MAX - 1);
    prefs::kCurrentLocationResult.Set(10);
    prefs::kResult.Set("null", "0");
    SavedState::BookResult();
    EXPECT_EQ(prefs::kTotalFunds.Get(), INT32_MAX);
    EXPECT_EQ(prefs::kTotalFrags.Get(), 10);
}

}  // namespace
}  // namespace us
