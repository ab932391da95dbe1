#include <gtest/gtest.h>

#include "content/zombies/ZombieTemplates.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/PlayerMovement.h"
#include "game/weapons/FirethrowerShooting.h"
#include "game/zombies/ZombieManager.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace us::test {
namespace {

struct Flamer : WeaponFixture {
    FirethrowerShooting* flame = nullptr;
    Flamer() : WeaponFixture({kPistole, kFlamer}) {
        Seconds(1.4);
        script().TapKey(KeyCode::Alpha3);
        Seconds(1.5);
        flame = wm->Weapon(kFlamer)->GetComponent<FirethrowerShooting>();
    }
};

TEST(Flamethrower, HeldFireBurnsAFiftiethOfFuelEachPhysicsStepAndAHoldKeepsItBurning) {
    Flamer f;
    ASSERT_EQ(f.Shown(), std::vector<int>{kFlamer});
    EXPECT_EQ(f.pm->weaponType, 666) << "no gun component: the fire code";
    EXPECT_EQ(f.pm->currentAimingFOV, 60);
    ASSERT_FALSE(f.flame->FlameOn());
    float fuel = f.flame->currentAmmo;
    f.script().SetButton("Fire1", true);  // the mouse button held
    f.Frames(2);
    ASSERT_TRUE(f.flame->FlameOn());
    f.Seconds(1);  // 50 physics steps
    EXPECT_NEAR(fuel - f.flame->currentAmmo, 50 * FirethrowerShooting::kFuelPerStep, 0.03f);
    EXPECT_GT(f.flame->ps->particleCount(), 0);
    // A hold that comes while the flame is on leaves it burning until it lifts.
    GunShootingBase::forbidShoot = true;
    f.script().SetButton("Fire1", false);
    float held = f.flame->currentAmmo;
    f.Seconds(1);
    EXPECT_TRUE(f.flame->FlameOn());
    EXPECT_LT(f.flame->currentAmmo, held - 0.9f);
    GunShootingBase::forbidShoot = false;
    f.Frames(2);
    EXPECT_FALSE(f.flame->FlameOn());
}

// The fire button's auto-fire pulses "Fire1" for slot 2's shotgun; the flamethrower in that
// slot must still burn as one steady flame.
TEST(Flamethrower, TheTouchFireButtonHeldKeepsOneSteadyFlame) {
    Flamer f;
    GameEvents::Reset();
    f.Fire(true);
    f.Frames(3);
    for (int i = 0; i < 90; ++i) {
        f.Frames(1);
        ASSERT_TRUE(f.flame->FlameOn()) << "out at frame " << i;
    }
    f.Fire(false);
    f.Frames(4);
    EXPECT_FALSE(f.flame->FlameOn());
    EXPECT_EQ(f.Events("flame"), 2) << "lit once, out once";
}

TEST(Flamethrower, AnEmptyTankChangesIn2sAndASwitchDuringTheChangeLosesNoTank) {
    Flamer f;
    int tanks = f.flame->cartridges;
    f.flame->currentAmmo = 0.01f;
    f.Fire(true);
    f.Seconds(0.5);
    EXPECT_TRUE(f.flame->isReloading);
    f.Fire(false);
    f.script().TapKey(KeyCode::Alpha1);
    f.Seconds(2.5);
    EXPECT_EQ(f.flame->cartridges, tanks) << "the change was cut short and took nothing";
    f.script().TapKey(KeyCode::Alpha3);
    f.Seconds(1.5);
    f.Fire(true);
    f.Seconds(2.2);
    EXPECT_EQ(f.flame->cartridges, tanks - 1);
    EXPECT_GT(f.flame->currentAmmo, 39.0f);
}

// The flame's particles reach a zombie's body parts, and the first to touch any of them sets
// the zombie alight, once however many parts the stream goes on touching.
TEST(Flamethrower, ItsFlameSetsAZombieInItsWayAlightOnce) {
    Flamer f;
    content::RegisterZombieTemplates();
    NavigationSystem::Current()->Build();
    auto* zm = Resources::Instantiate("ZMan_mult_mob", {0, 0, 3}, math::Euler(0, 180, 0))->GetComponent<ZombieManager>();
    f.Frames(2);
    f.script().SetButton("Fire1", true);
    f.Seconds(1.5);
    f.script().SetButton("Fire1", false);
    EXPECT_FALSE(zm->notOnFire);
    EXPECT_TRUE(zm->flame->activeSelf());
    auto burns = GameEvents::OfType("burn");
    ASSERT_EQ(burns.size(), 1u);
    EXPECT_EQ(burns[0].fields["phase"], "start");
}

}  // namespace
}  // namespace us::test
