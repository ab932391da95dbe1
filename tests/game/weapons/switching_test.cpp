/*
 * Follows the weapon in the player's hand through its three slots: filling them from the stored
 * record, switching by key or wheel, and replacing a weapon by a pickup. A change is not instant:
 * the new weapon appears after a delay and the left hand's grip follows later, so tests look just
 * before and just after those moments. Sequences may overlap, and the rule that matters is that
 * one weapon, the last one asked for, is in hand when all have run. Slot number, shown weapon and
 * grip are checked together because they are kept in different objects.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui/Text.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace us::test {
namespace {

using Shown = std::vector<int>;

TEST(WeaponSlots, TheDefaultRecordShowsThePistolAlone0_6sAfterTheFirstFrame) {
    WeaponFixture f;
    EXPECT_EQ(f.wm->pistol_ID, kPistole);
    // Minus one marks an empty slot; it is not a catalogue index and must not be used as one.
    EXPECT_EQ(f.wm->rifle1_ID, -1);
    EXPECT_EQ(f.wm->rifle2_ID, -1);
    EXPECT_EQ(f.Shown(), Shown{}) << "nothing in hand before the sequence's swap";
    // The checks at 0.5 s and 0.7 s enclose the swap at 0.6 s.
    f.Seconds(0.5);
    EXPECT_EQ(f.Shown(), Shown{});
    f.Seconds(0.2);
    EXPECT_EQ(f.Shown(), Shown{kPistole});
    EXPECT_EQ(f.pm->LHandIK_Weapon.get(), nullptr) << "the grip comes 0.7 s after the swap";
    // Brings the total to 1.45 s, past the grip at 0.6 + 0.7 = 1.3 s.
    f.Seconds(0.75);
    ASSERT_NE(f.pm->LHandIK_Weapon.get(), nullptr);
    // The grip point must belong to the weapon shown, or the left hand would reach for a hidden
    // one.
    EXPECT_EQ(f.pm->LHandIK_Weapon->transform()->parent(), f.wm->Weapon(kPistole)->transform());
    EXPECT_EQ(f.pm->weaponType, 38);
}

struct Record {
    const char* name;
    std::vector<int> enabled;
    int pistol, rifle1, rifle2;
    bool warned;
};
void PrintTo(const Record& c, std::ostream* os) { *os << c.name; }

class StoredRecords : public ::testing::TestWithParam<Record> {};

// The enabled list is in no fixed order, so the slot must follow from the weapon and not from its
// place in the list. The sniper rifle and the shotgun compete for the same slot, and just one of
// them can keep it.
TEST_P(StoredRecords, FillTheSlotsFromTheEnabledEntries) {
    const Record& r = GetParam();
    WeaponFixture p(r.enabled);
    WeaponManager* wm = p.wm;
    EXPECT_EQ(wm->pistol_ID, r.pistol);
    EXPECT_EQ(wm->rifle1_ID, r.rifle1);
    EXPECT_EQ(wm->rifle2_ID, r.rifle2);
    // A warning is expected exactly when the record names no pistol and the default has to step
    // in; a normal record must stay silent.
    EXPECT_EQ(p.logs.Count(LogLevel::Warning) > 0, r.warned);
    p.Seconds(0.7);
    ASSERT_TRUE(wm->Weapon(r.pistol)->activeSelf()) << "the pistol slot's weapon comes out";
}

INSTANTIATE_TEST_SUITE_P(
    WeaponSlots, StoredRecords,
    ::testing::Values(Record{"default_pistol_only", {kPistole}, kPistole, -1, -1, false},
                      Record{"full_loadout", {kDesert, kRifle, kShotgun}, kDesert, kRifle, kShotgun, false},
                      Record{"higher_index_wins_a_slot", {kSniper, kShotgun, kPistole}, kPistole, -1, kShotgun, false},
                      // Entry 0 is the sniper rifle: it must never be shown as the pistol.
                      Record{"no_pistol_falls_back_to_the_default", {kRifle}, kPistole, kRifle, -1, true}),
    [](const auto& p) { return std::string(p.param.name); });

// A timed press of "Weapon" (Q) or of a number key, and the slot and weapon it leads to
// once every sequence has run.
struct Presses {
    const char* name;
    std::vector<int> enabled;
    std::vector<std::pair<double, KeyCode>> presses;  // seconds after the pistol is out
    int slot;
    int shown;
};
void PrintTo(const Presses& c, std::ostream* os) { *os << c.name; }

class SwitchSequences : public ::testing::TestWithParam<Presses> {};

TEST_P(SwitchSequences, EndWithOnlyTheTargetWeaponInHand) {
    const Presses& c = GetParam();
    WeaponFixture g(c.enabled);
    g.Seconds(1.4);
    double at = 0;
    // Press times count from the moment the pistol is out, so each wait is the difference from the
    // previous press: times 0, 2 and 4 give waits of 0, 2 and 2 s.
    for (auto [t, key] : c.presses) {
        g.SecondsShowingOne(t - at);
        at = t;
        g.script().TapKey(key);
    }
    // Three seconds after the last press let overlapping sequences finish, so the checks see the
    // settled state.
    g.SecondsShowingOne(3);
    EXPECT_EQ(g.wm->weaponNumber, c.slot);
    EXPECT_EQ(g.pm->weaponSlot, c.slot);
    EXPECT_EQ(g.Shown(), Shown{c.shown});
    ASSERT_NE(g.pm->LHandIK_Weapon.get(), nullptr);
    EXPECT_EQ(g.pm->LHandIK_Weapon->transform()->parent(), g.wm->Weapon(c.shown)->transform());
}

std::vector<int> Full() {
    return {kPistole, kRifle, kShotgun};
}

// The overlapping cases show that the target moves on with each press and not when a sequence
// ends: from slot 0, two quick presses lead to slot 2 and three lead back to 0. An empty slot is
// skipped by the cycle and ignored when its own key is pressed.
INSTANTIATE_TEST_SUITE_P(
    WeaponSlots, SwitchSequences,
    ::testing::Values(
        Presses{"both_rifle_slots_empty", {kPistole}, {{0, KeyCode::Q}}, 0, kPistole},
        Presses{"cycle_to_rifle_1", Full(), {{0, KeyCode::Q}}, 1, kRifle},
        Presses{"cycle_to_rifle_2", Full(), {{0, KeyCode::Q}, {2, KeyCode::Q}}, 2, kShotgun},
        Presses{"cycle_round", Full(), {{0, KeyCode::Q}, {2, KeyCode::Q}, {4, KeyCode::Q}}, 0, kPistole},
        Presses{"only_rifle_2_skips_rifle_1", {kPistole, kShotgun}, {{0, KeyCode::Q}}, 2, kShotgun},
        Presses{"only_rifle_2_back_to_pistol", {kPistole, kShotgun}, {{0, KeyCode::Q}, {2, KeyCode::Q}}, 0, kPistole},
        // Presses inside a running sequence start a second one beside it.
        Presses{"double_press_overlaps", Full(), {{0, KeyCode::Q}, {0.1, KeyCode::Q}}, 2, kShotgun},
        Presses{"triple_press_overlaps", Full(), {{0, KeyCode::Q}, {0.1, KeyCode::Q}, {0.2, KeyCode::Q}}, 0, kPistole},
        Presses{"key_3_then_key_2", Full(), {{0, KeyCode::Alpha3}, {2, KeyCode::Alpha2}}, 1, kRifle},
        Presses{"key_2_then_key_1_at_once", Full(), {{0, KeyCode::Alpha2}, {0.05, KeyCode::Alpha1}}, 0, kPistole},
        Presses{"key_of_an_empty_slot", {kPistole}, {{0, KeyCode::Alpha2}}, 0, kPistole}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WeaponSlots, APickupOverlappingASwitchLeavesOnlyThePickedWeapon) {
    WeaponFixture f({kPistole, kRifle});
    f.Seconds(1.4);
    // To rifle 1, and while its sequence runs a pistol is picked for the slot left behind.
    f.TapWeapon();
    f.SecondsShowingOne(0.1);
    // Arrives 0.1 s into the switch, so the pickup and the switch run side by side; the pickup is
    // the later request and must win.
    f.wm->MSG_WeaponPicked("desert", kDesert);
    f.SecondsShowingOne(3);
    EXPECT_EQ(f.wm->pistol_ID, kDesert);
    // A slot holds one weapon, so the old one must lose both its flags in the record or it would
    // still count as owned.
    EXPECT_FALSE(f.wm->wp.wConf[kPistole].en) << "the replaced pistol leaves the loadout";
    EXPECT_FALSE(f.wm->wp.wConf[kPistole].avail);
    EXPECT_EQ(f.wm->weaponNumber, 0);
    EXPECT_EQ(f.Shown(), Shown{kDesert});
}

TEST(WeaponSlots, PickingForTheSlotInHandSwapsAfter0_7sAndGripsAfter0_3sMore) {
    WeaponFixture f;
    f.Seconds(1.4);
    f.wm->MSG_WeaponPicked("revolver", kRevolver);
    // The pistol stays visible up to 0.7 s, but its grip is already released; the checks at 0.65 s
    // and 0.75 s enclose the swap.
    f.Seconds(0.65);
    EXPECT_EQ(f.Shown(), Shown{kPistole});
    EXPECT_EQ(f.pm->LHandIK_Weapon.get(), nullptr);
    f.Seconds(0.1);
    EXPECT_EQ(f.Shown(), Shown{kRevolver});
    EXPECT_EQ(f.pm->LHandIK_Weapon.get(), nullptr);
    // Reaches 1.05 s, just past the grip at 0.7 + 0.3 = 1.0 s.
    f.Seconds(0.3);
    ASSERT_NE(f.pm->LHandIK_Weapon.get(), nullptr);
    EXPECT_EQ(f.pm->LHandIK_Weapon->transform()->parent(), f.wm->Weapon(kRevolver)->transform());
    EXPECT_EQ(f.wm->weaponNumber, 0);
}

// The new gun belongs in the slot held by the rifle, not in the pistol's slot now in hand, so the
// pickup both replaces the rifle and changes the slot.
TEST(WeaponSlots, APickForAnotherSlotTakesItAndSwitchesThere) {
    WeaponFixture f({kPistole, kRifle});
    f.Seconds(1.4);
    f.wm->MSG_WeaponPicked("pp90", kPp90);
    f.SecondsShowingOne(2);
    EXPECT_EQ(f.wm->rifle1_ID, kPp90);
    EXPECT_FALSE(f.wm->wp.wConf[kRifle].en);
    EXPECT_EQ(f.Shown(), Shown{kPp90});
    EXPECT_EQ(f.pm->weaponSlot, 1);
}

struct BadPick {
    const char* name;
    std::string weapon;
    int index;
    const char* logged;
};
void PrintTo(const BadPick& c, std::ostream* os) { *os << c.name; }

class BadPicks : public ::testing::TestWithParam<BadPick> {};

// Index and name must both fit. Indexes below and above the catalogue are refused, and so is a
// valid index whose entry has another name; in each case an error is logged and the pistol stays
// out.
TEST_P(BadPicks, NeverIndexTheCatalogueAndChangeNothing) {
    const BadPick& c = GetParam();
    WeaponFixture f;
    f.Seconds(1.4);
    // A full copy, not a reference, so it keeps the state from before the call to compare with.
    WeaponsClass before = f.wm->wp;
    f.wm->MSG_WeaponPicked(c.weapon, c.index);
    f.Seconds(2);
    EXPECT_TRUE(f.logs.Contains(c.logged, LogLevel::Error)) << c.name;
    for (size_t i = 0; i < before.wConf.size(); ++i)
        EXPECT_EQ(f.wm->wp.wConf[i], before.wConf[i]);
    EXPECT_EQ(f.Shown(), Shown{kPistole});
}

INSTANTIATE_TEST_SUITE_P(WeaponSlots, BadPicks,
                         ::testing::Values(BadPick{"loot_left_at_defaults", "none", -1, "Wrong weapon index! -1"},
                                           BadPick{"past_the_end", "sniper", 10, "Wrong weapon index! 10"},
                                           BadPick{"far_past_the_end", "x", 1 << 30, "Wrong weapon index!"},
                                           BadPick{"name_mismatch", "sniper", kShotgun,
                                                   "Wrong weapon name! sniper != shotgun"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Wheel clicks (up > 0) two seconds apart, in third person or in side view.
struct Wheel {
    const char* name;
    bool side;
    std::vector<float> clicks;
    int slot;
    int shown;
};
void PrintTo(const Wheel& c, std::ostream* os) { *os << c.name; }

class WheelCycling : public ::testing::TestWithParam<Wheel> {};

TEST_P(WheelCycling, CyclesInThirdPersonAndZoomsInSideView) {
    const Wheel& c = GetParam();
    WeaponFixture g(Full());
    // Tapped before the first step, so the side view is already set when the opening sequence
    // ends.
    if (c.side) g.script().TapKey(KeyCode::PageUp);
    g.Seconds(1.4);
    ASSERT_EQ(g.pm->camType, c.side ? PlayerMovement::CamType::side : PlayerMovement::CamType::tps);
    Vec3 zoom = g.pm->scrollZoom;
    for (float click : c.clicks) {
        g.script().Scroll({0, click});
        // Two seconds between clicks let one switch finish before the next, so overlap is left to
        // the key tests.
        g.SecondsShowingOne(2);
    }
    g.SecondsShowingOne(1);
    EXPECT_EQ(g.wm->weaponNumber, c.slot);
    EXPECT_EQ(g.Shown(), Shown{c.shown});
    // One check serves both views: the zoom must be unchanged in third person and changed in side
    // view, even though the side case makes one click up and one down.
    EXPECT_EQ(g.pm->scrollZoom != zoom, c.side) << "the wheel zooms only the side view";
}

// The cycle wraps both ways: down from slot 0 leads to slot 2, and down again to slot 1.
INSTANTIATE_TEST_SUITE_P(WeaponSlots, WheelCycling,
                         ::testing::Values(Wheel{"up_to_rifle_1", false, {1}, 1, kRifle},
                                           Wheel{"up_twice_to_rifle_2", false, {1, 1}, 2, kShotgun},
                                           Wheel{"down_to_rifle_2", false, {-1}, 2, kShotgun},
                                           Wheel{"down_twice_to_rifle_1", false, {-1, -1}, 1, kRifle},
                                           Wheel{"down_up_back_to_pistol", false, {-1, 1}, 0, kPistole},
                                           Wheel{"side_view_keeps_the_pistol", true, {1, -1}, 0, kPistole}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WeaponSlots, TheBKeyFlipsThePistolsFireRateAndTheHudMarksIt) {
    WeaponFixture g;
    g.Seconds(1);
    auto* hud = g.rig->GetComponentInChildren<HUDProcessing>();
    ASSERT_TRUE(hud && hud->fireRate);
    // Exact comparison works because the rate is one of two fixed values and not the result of a
    // calculation.
    EXPECT_EQ(g.zi->semiAutoRate, 0.3f);
    EXPECT_EQ(hud->fireRate->text, "_\n_\n_");
    // Three presses, to show that the key goes back and forth: 0.3 to 0.7, to 0.3 and to 0.7
    // again.
    for (float rate : {0.7f, 0.3f, 0.7f}) {
        g.script().TapKey(KeyCode::B);
        // A few frames let the key be read and the display catch up before both are checked.
        g.Frames(3);
        EXPECT_EQ(g.zi->semiAutoRate, rate);
        // Three stacked marks stand for the fast rate and a single one for the slow; 0.5 merely
        // separates 0.3 from 0.7.
        EXPECT_EQ(hud->fireRate->text, rate < 0.5f ? "_\n_\n_" : "_");
    }
}

}  // namespace
}  // namespace us::test
