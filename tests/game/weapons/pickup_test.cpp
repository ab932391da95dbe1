/*
 * Drops loot on the player's rig and checks what is credited, mostly by letting physics report the
 * touch. A pickup shows in three places: the player's counts, the per-slot ammoPicked counters and
 * a "pickup" game event. Further tests call the trigger twice in one frame, start from a store
 * full of largest ints, and give weapon loot a slot outside the catalogue. Loot has to be
 * registered before it can be dropped by name.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "content/loot/Loot.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "game/weapons/LutPickup.h"
#include "game/weapons/LutWeapon.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace us::test {
namespace {

// The armed rig with loot registered and its LutPickup at hand, which one test calls directly.
struct Looting : WeaponFixture {
    LutPickup* pickup = nullptr;
    Looting() {
        content::RegisterLoot();
        Seconds(1.4);  // the pistol in hand
        pickup = rig->GetComponentInChildren<LutPickup>();
    }
    // Loot dropped where the body stands, so it is touched on the next physics step.
    GameObject* Drop(const std::string& name) { return Resources::Instantiate(name, Feet(), math::Identity()); }
};

// One row of the table: the label in the test's name, the resource to drop and the kind its event
// must report.
struct Kind {
    const char* name;
    std::string loot;
    const char* kind;
};
// GoogleTest finds this by its name and uses it to print the parameter in its messages.
void PrintTo(const Kind& c, std::ostream* os) { *os << c.name; }

class Pickups : public ::testing::TestWithParam<Kind> {};

// Each kind must change its own count and leave the others alone. The comparisons with kind count
// as 0 or 1, so grenades + (kind == "ammo") expects one more grenade for ammo and none otherwise.
TEST_P(Pickups, TouchingLootTakesItOnceAndSaysWhat) {
    const Kind& k = GetParam();
    Looting f;
    // Lowered so that medical and armor loot have something to fill.
    f.health->hp = 50;
    f.health->armor = 10;
    int grenades = f.pm->grenadeCount;
    GunShootingBase* pistol = f.Gun(kPistole);
    int clips = pistol->cartridges;
    // The Ref turns false once the object is destroyed, so it can be tested after the loot is
    // gone.
    Ref<GameObject> loot(f.Drop(k.loot));
    f.Seconds(0.2);
    EXPECT_FALSE(loot) << "the loot is gone";
    auto ev = GameEvents::OfType("pickup");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].fields["kind"], k.kind);
    std::string kind = k.kind;
    EXPECT_EQ(f.pm->grenadeCount, grenades + (kind == "ammo"));
    // The held pistol credits itself at once; the other slots wait for their gun.
    EXPECT_EQ(pistol->cartridges, clips + (kind == "ammo" ? pistol->pickCartridges : 0));
    EXPECT_EQ(GunShootingBase::ammoPicked[0], 0);
    EXPECT_EQ(GunShootingBase::ammoPicked[1], kind == "ammo");
    EXPECT_EQ(f.health->hp > 50, kind == "medical");
    EXPECT_EQ(f.health->armor > 10, kind == "armor");
    if (kind == "weapon") {
        // Time for the old weapon to go away and the new one to be drawn.
        f.Seconds(2);
        EXPECT_EQ(f.wm->rifle1_ID, kPp90);
        EXPECT_EQ(f.Shown(), std::vector<int>{kPp90});
    }
}

INSTANTIATE_TEST_SUITE_P(Loot, Pickups,
                         ::testing::Values(Kind{"ammo", content::kAmmoLoot, "ammo"},
                                           Kind{"medical", content::kMedicalLoot, "medical"},
                                           Kind{"armor", content::kArmorLoot, "armor"},
                                           Kind{"weapon", content::WeaponLoot("pp90"), "weapon"}),
                         [](const auto& p) { return std::string(p.param.name); });

// No frame runs between the two calls, so the second contact arrives while the loot object is
// still there. The credit must be refused by then, without waiting for the object to vanish.
TEST(Loot, TwoContactsWithOneLootInOneFrameTakeItOnce) {
    Looting f;
    GameObject* loot = f.Drop(content::kAmmoLoot);
    Collider* c = loot->GetComponentInChildren<Collider>();
    int grenades = f.pm->grenadeCount;
    f.pickup->OnTriggerEnter(*c);
    f.pickup->OnTriggerEnter(*c);
    EXPECT_EQ(f.pm->grenadeCount, grenades + 1);
    EXPECT_EQ(GameEvents::OfType("pickup").size(), 1u);
    EXPECT_EQ(GunShootingBase::ammoPicked[2], 1);
}

// A store edited to hold the largest counts: the grenades at spawn, the spare magazines on
// the HUD and a grenade picked up on top stay at the top of the int range.
TEST(Loot, CountsFromAnEditedStoreStayAtTheTopOfTheRange) {
    // Uses the plain player fixture because WeaponFixture spawns the rig in its constructor,
    // before the test could fill the store.
    PlayerFixture f(false);
    content::RegisterLoot();
    for (const prefs::IntKey& k :
         {prefs::kGrenade, prefs::kGrenadesBought, prefs::kTotalFrags, prefs::kPistolClip})
        k.Set(INT32_MAX);
    f.Spawn({0, 0, 0});
    f.Seconds(1.4);  // the pistol in hand
    HUDProcessing* hud = f.rig->GetComponentInChildren<HUDProcessing>(true);
    EXPECT_EQ(f.pm->grenadeCount, INT32_MAX);
    EXPECT_EQ(hud->i_currentGrenades, INT32_MAX);
    EXPECT_EQ(hud->i_currentCartridges, INT32_MAX);
    EXPECT_EQ(hud->ammo->text, "2147483647");
    Resources::Instantiate(content::kAmmoLoot, f.Feet(), math::Identity());
    f.Seconds(0.2);
    // Proves that the loot was taken, so an unchanged grenade count means it was held at the limit
    // and not that nothing was touched.
    ASSERT_EQ(GameEvents::OfType("pickup").size(), 1u);
    EXPECT_EQ(f.pm->grenadeCount, INT32_MAX);
    EXPECT_EQ(hud->i_currentGrenades, INT32_MAX);
}

TEST(Loot, WeaponLootOutsideTheCatalogueIsConsumedAndLogged) {
    Looting f;
    GameObject* loot = f.Drop(content::WeaponLoot("pp90"));
    auto* lut = loot->GetComponentInChildren<LutWeapon>();
    // Overwrites the name and slot before the first physics step, so the touch already meets the
    // invalid entry.
    lut->weaponName = "none";
    lut->slot = -1;  // left at its defaults
    Ref<GameObject> gone(loot);
    f.Seconds(0.2);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(f.logs.Contains("Wrong weapon index! -1", LogLevel::Error));
    f.Seconds(2);
    // The pistol is still in hand after the time a weapon change would take.
    EXPECT_EQ(f.Shown(), std::vector<int>{kPistole});
}

TEST(Loot, LootTurnsAtItsSpeed) {
    Looting f;
    // Placed away from the body so that it is not picked up while it turns.
    GameObject* loot = Resources::Instantiate(content::kArmorLoot, {5, 0, 5}, math::Identity());
    Transform* t = loot->GetComponentInChildren<LutWeapon>()->transform();
    Vec3 before = t->forward();
    f.Seconds(0.5);  // 90 degrees at 180 per second
    // At a right angle the dot product is 0; the tolerance of 0.05 allows for nearly 3 degrees,
    // about one frame of turning.
    EXPECT_NEAR(glm::dot(before, t->forward()), 0, 0.05f);
}

}  // namespace
}  // namespace us::test
