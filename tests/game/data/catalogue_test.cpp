/*
 * Checks the zone tables and the weapon record against literal values and against reference
 * streams read from disk. VectorText turns such a stream into Base64, the form in which the record
 * sits in the preference store, so stored text, encoder output and reference files can be compared
 * directly. The record tests share a fixture that gives each of them its own scoped store. The
 * load test seeds the key, loads, then looks at the log, the answered record and the text left
 * behind, since a rejected record is replaced as well as ignored. The last tests cover when a save
 * reaches the disk and which key it uses.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "platform/prefs/ScopedPreferencesStore.h"
#include "platform/records/Base64.h"

namespace us {
namespace {

// Binary mode keeps the stream's bytes unchanged, and the empty braces are the end-of-stream
// iterator. A file that cannot be opened gives no bytes and no error here, so a wrong
// US_RECORD_VECTORS shows up only in the checks that use the text.
std::string VectorText(const std::string& name) {
    std::ifstream f(std::string(US_RECORD_VECTORS) + "/" + name + ".bin", std::ios::binary);
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(f), {});
    return Base64::Encode(bytes);
}

TEST(CatalogueTest, ZoneTablesHoldEveryZone) {
    EXPECT_EQ(Constants::objectives.size(), 14u);
    EXPECT_EQ(Constants::perksAvail.size(), 12u);
    EXPECT_EQ(Constants::fastZombies.size(), 11u);
    EXPECT_EQ(
        Constants::objectives.at("map1_1"),
        "Protect the base!\nYou must restrain zombie attacks and defend the base. Do not waste ammunition in "
        "vain.");
    EXPECT_EQ(Constants::objectives.at("map_template_2"), "Level template 3.");
    EXPECT_EQ(Constants::objectives.at("map3_2"), "Kill everyone.");
    EXPECT_EQ(Constants::perksAvail.at("all_perks"), "1;1;1;1;1;1");
    EXPECT_EQ(Constants::perksAvail.at("map3_0"), "0;1;0;1;0;0");
    // The tables differ in size on purpose of these checks: 14 objectives, 12 perk rows, 11
    // shares. The template zones have an objective but neither perks nor a share.
    EXPECT_FALSE(Constants::perksAvail.contains("map_template_0"));
    EXPECT_FALSE(Constants::fastZombies.contains("map_template_0"));
    // Every zombie of map3_1 is fast except for draws in [1.0, 1.001].
    EXPECT_EQ(Constants::fastZombies.at("map3_1"), 1.0f);
    EXPECT_EQ(Constants::fastZombies.at("map2_1"), 0.6f);
    // Containment is checked one way only: a zone with a share needs an objective and perks, while
    // the larger tables may hold zones without a share.
    for (auto& [zone, share] : Constants::fastZombies) {
        EXPECT_TRUE(Constants::objectives.contains(zone)) << zone;
        EXPECT_TRUE(Constants::perksAvail.contains(zone)) << zone;
        EXPECT_TRUE(share >= 0.0f && share <= 1.0f) << zone;
    }
}

TEST(CatalogueTest, DefaultRecordIsTheCatalogueAndEncodesAsTheReferenceStream) {
    WeaponsClass w;
    EXPECT_EQ(w.ver(), 3);
    const char* names[] = {"sniper", "minigun",  "flamer",  "shotgun", "rifle",
                           "pp90",   "revolver", "pistole", "desert",  "trusty44"};
    const int32_t slots[] = {2, 1, 2, 2, 1, 1, 0, 0, 0, 0};
    const int32_t prices[] = {2000, 1400, 1000, 700, 400, 550, 500, 0, 300, 500};
    // The three arrays are parallel to wConf, and position is identity: index 7, the free
    // "pistole", is the one weapon owned and enabled from the start. Reordering the catalogue
    // breaks this loop.
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.wConf[i].name, names[i]);
        EXPECT_EQ(w.wConf[i].slot, slots[i]);
        EXPECT_EQ(w.wConf[i].price, prices[i]);
        EXPECT_EQ(w.wConf[i].avail, i == 7);
        EXPECT_EQ(w.wConf[i].en, i == 7);
    }
    // Compares the whole encoded text, so a change in field order, type or default value fails
    // here even if the record would still read back.
    EXPECT_EQ(Constants::Encode(w), VectorText("default"));
    EXPECT_EQ(ParentClass().ver(), 0);
}

TEST(CatalogueTest, LoadoutCarriesTheLastEnabledWeaponOfEachSlot) {
    WeaponsClass w;
    // Weapons 4 and 5 both sit in slot 1, so the higher index wins and the answer is 5. Slot 0 has
    // only weapon 7 enabled. Slot 2 holds weapons 0, 2 and 3, none enabled, which gives -1; check
    // for that before using the answer as an index.
    w.wConf[4].en = w.wConf[5].en = true;
    EXPECT_EQ(w.LoadoutIndex(1), 5);
    EXPECT_EQ(w.wConf[size_t(w.LoadoutIndex(1))].name, "pp90");
    EXPECT_EQ(w.LoadoutIndex(0), 7);
    EXPECT_EQ(w.LoadoutIndex(2), -1);
}

class WeaponsRecordTest : public ::testing::Test {
protected:
    // Undoes the isEditor flag that the editor test sets; it is static and would otherwise change
    // the key in later tests.
    void TearDown() override { Application::Reset(); }
    ScopedPreferencesStore store_;
};

TEST_F(WeaponsRecordTest, LoadAnswersTheStoredRecordOrStoresAndAnswersTheDefault) {
    const std::string defaultText = Constants::Encode(WeaponsClass());
    const std::string version2 = VectorText("version2");
    const std::string loadout = VectorText("loadout");
    // Valid Base64 around bytes that are no record. Sixteen bytes make six groups of four
    // characters, hence the strlen of 24 expected below.
    const std::string undecodable = Base64::Encode(std::vector<uint8_t>(16, 'A'));
    const std::string shop = VectorText("shop_class");
    const std::string nine = VectorText("nine_entries");
    // The length logged is that of the rejected text, not of the default that replaces it.
    auto flushedAfterError = [](const std::string& text) {
        return std::vector<std::string>{
            "Class load ERROR, name: weaponsClass",
            "Class FLUSHED, name: weaponsClass flushCMD: 1 strlen: " + std::to_string(text.size())};
    };
    // An absent `stored` leaves the key unset, which differs from storing a text. `lines` are the
    // Info lines expected, in order and complete. flushCMD is 0 where the text is missing or too
    // short to try, and 1 where a longer text was turned down.
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::vector<std::string> lines;
        bool defaultAnswered;
    } cases[] = {
        {"fresh store", std::nullopt, {"Class FLUSHED, name: weaponsClass flushCMD: 0 strlen: 0"}, true},
        {"short text", "abc", {"Class FLUSHED, name: weaponsClass flushCMD: 0 strlen: 3"}, true},
        {"version 2",
         version2,
         {"Class different version, name: weaponsClass reloading...",
          "Class FLUSHED, name: weaponsClass flushCMD: 1 strlen: " + std::to_string(version2.size())},
         true},
        {"Base64 that does not deserialise",
         undecodable,
         {"Class load ERROR, name: weaponsClass", "Class FLUSHED, name: weaponsClass flushCMD: 1 strlen: 24"},
         true},
        {"not Base64",
         "this is not a record!",
         {"Class load ERROR, name: weaponsClass", "Class FLUSHED, name: weaponsClass flushCMD: 1 strlen: 21"},
         true},
        {"record of another class", shop, flushedAfterError(shop), true},
        {"nine weapons", nine, flushedAfterError(nine), true},
        {"stored record", loadout, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left a record under the key, so without this the fresh store case
        // would find one.
        PreferencesStore::DeleteAll();
        if (c.stored) prefs::kWeaponsClass.Set(*c.stored);
        LogCapture log;
        WeaponsClass w = Constants::LoadWeaponsClass(WeaponsClass());

        std::vector<std::string> info;
        for (auto& l : log.Lines())
            if (l.level == LogLevel::Info) info.push_back(l.text);
        // Stops the test before the loop could index past the captured lines; the equality after
        // the loop then catches surplus ones.
        ASSERT_GE(info.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(info[i], c.lines[i]);
        EXPECT_EQ(info.size(), c.lines.size());
        if (c.defaultAnswered) {
            // The default must be both answered and written back, so the next load finds a good
            // record.
            EXPECT_EQ(w.ToNrbf(), WeaponsClass().ToNrbf());
            EXPECT_EQ(prefs::kWeaponsClass.Get(), defaultText);
        } else {
            // The default record has none of these flags set, so they prove that the stored record
            // was the one answered.
            EXPECT_TRUE(w.wConf[4].en && w.wConf[5].en && w.wConf[3].avail);
            EXPECT_EQ(prefs::kWeaponsClass.Get(), loadout);
        }
    }
}

TEST_F(WeaponsRecordTest, SavedRecordLoadsBackAndReachesDiskOnlyWithAStoreSave) {
    WeaponsClass bought;
    bought.wConf[0].avail = bought.wConf[0].en = true;
    // A multi-byte UTF-8 name, where byte length and character count differ, must survive the
    // round trip.
    bought.wConf[0].name = "sniper \xe2\x98\x85";
    Constants::SaveWeaponsClass(bought);
    EXPECT_EQ(Constants::LoadWeaponsClass(WeaponsClass()).wConf, bought.wConf);

    // Reopening without a save drops what was only in memory, so the key is gone although the load
    // above could read it.
    store_.Reopen();
    EXPECT_FALSE(PreferencesStore::HasKey("weaponsClass"));
    Constants::SaveWeaponsClass(bought);
    PreferencesStore::Save();
    store_.Reopen();
    EXPECT_EQ(Constants::LoadWeaponsClass(WeaponsClass()).wConf, bought.wConf);
}

TEST_F(WeaponsRecordTest, TheEditorKeepsItsOwnRecord) {
    Application::isEditor = true;
    EXPECT_EQ(Constants::WeaponsKey(), "weaponsClassEditor");
    LogCapture log;
    Constants::LoadWeaponsClass(WeaponsClass());
    EXPECT_TRUE(log.Contains("Class FLUSHED, name: weaponsClassEditor flushCMD: 0 strlen: 0"));
    EXPECT_TRUE(PreferencesStore::HasKey("weaponsClassEditor"));
    EXPECT_FALSE(PreferencesStore::HasKey("weaponsClass"));
}

}  // namespace
}  // namespace us
