/*
 * Drives the guns of a stepped engine through scripted input and checks what they report. The
 * tests press fire, reload or slot keys, or call ShootCast directly to skip input and fire rate,
 * then run engine time and read ammo fields, spawned objects and the GameEvents log. Most of them
 * start from a rig that already has its weapon out, with a wall in front to catch the rays. The
 * log is shared and grows as time runs, so a test either notes the earlier shot count or resets
 * the log before the act it measures.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "content/zombies/ZombieTemplates.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "game/MessageNames.h"
#include "game/weapons/ImpactHandler.h"
#include "game/weapons/MaterialType.h"
#include "game/weapons/ShotgunShooting.h"
#include "game/zombies/ZombieManager.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace us::test {
namespace {

// Engine frame of each logged shot, in the order of the log. It includes shots from before a
// test's own firing, so callers skip that many entries first.
std::vector<int> ShotFrames() {
    std::vector<int> out;
    for (const GameEvent& e : GameEvents::OfType("shot"))
        out.push_back(e.frame);
    return out;
}

// A rig holding the weapon of `slot` from the loadout {pistol, rifle, shotgun}, a wall 12 m
// ahead of it.
struct Armed : WeaponFixture {
    // Slot 0 keeps the weapon that is out at the start, slot 1 taps Alpha2 and other values tap
    // Alpha3. The waits let the first weapon, then the chosen one, come out before a test touches
    // the trigger.
    explicit Armed(int slot, std::vector<int> loadout = {kPistole, kRifle, kShotgun}) : WeaponFixture(loadout) {
        Block("Wall", {0, 1.5f, 12}, {40, 6, 1});
        Seconds(1.4);
        if (slot) {
            script().TapKey(slot == 1 ? KeyCode::Alpha2 : KeyCode::Alpha3);
            Seconds(1.5);
        }
    }
    GunShootingBase* Held() const { return Gun(wm->SlotIndex(wm->weaponNumber)); }
};

struct Rate {
    const char* name;
    float semiAutoRate;
};
// gtest finds this by argument lookup and prints the name in failure messages, so it has to stay
// in the same namespace as the type.
void PrintTo(const Rate& c, std::ostream* os) { *os << c.name; }

class PistolRate : public ::testing::TestWithParam<Rate> {};

TEST_P(PistolRate, HeldFireShootsAtMostOncePerTheToggleInterval) {
    Armed f(0);
    f.zi->semiAutoRate = GetParam().semiAutoRate;
    int before = f.Shots();
    f.Fire(true);
    f.Seconds(3);
    f.Fire(false);
    std::vector<int> frames = ShotFrames();
    int shots = int(frames.size()) - before;
    // Gaps are compared in whole frames of 1/60 s: a rate of 0.7 s asks for at least 42 frames
    // between neighbouring shots. The first shot of the burst has no earlier one to compare with,
    // so the loop starts one past it.
    int minGap = int(std::floor(GetParam().semiAutoRate * 60));
    for (size_t i = size_t(before) + 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i] - frames[i - 1], minGap);
    // The lower bound allows 0.08 s of delay per shot, and the upper one adds the shot fired at
    // time zero. For 0.7 s over 3 s that gives int(3.85) = 3 to int(4.29) + 1 = 5 shots. The fast
    // case stays at 11 or fewer, below the clip of 12, so no reload disturbs the ammo sum.
    EXPECT_GE(shots, int(3 / (GetParam().semiAutoRate + 0.08f)));
    EXPECT_LE(shots, int(3 / GetParam().semiAutoRate) + 1);
    EXPECT_EQ(f.Held()->currentAmmo, 12 - shots);
    HUDProcessing* hud = f.rig->GetComponentInChildren<HUDProcessing>(true);
    EXPECT_EQ(hud->i_currentAmmo, f.Held()->currentAmmo);
    EXPECT_EQ(hud->i_ammoInCartridge, 12);
}

// The generator returns the bare name as the test's suffix. gtest accepts only letters, digits and
// underscores there, so new cases need names without spaces.
INSTANTIATE_TEST_SUITE_P(Guns, PistolRate, ::testing::Values(Rate{"fast", 0.3f}, Rate{"slow", 0.7f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Guns, AnEmptyPistolReloadsOnThePressAfterItsClipAndNeverByItself) {
    Armed f(0);
    GunShootingBase* g = f.Held();
    g->currentAmmo = 1;
    int cartridges = g->cartridges;
    f.Fire(true);
    f.Seconds(0.1);
    f.Fire(false);
    EXPECT_EQ(g->currentAmmo, 0);
    f.Seconds(3);
    EXPECT_EQ(g->currentAmmo, 0) << "no reload without a press";
    EXPECT_EQ(GameEvents::OfType("reload").size(), 0u);
    f.Fire(true);
    f.Seconds(0.2);
    f.Fire(false);
    // The pistol's clip is full and paid for soon after the press, while the "end" event arrives
    // only after reloadTime. That is why ammo is checked before the wait and the events after it.
    EXPECT_EQ(g->currentAmmo, 12);
    EXPECT_EQ(g->cartridges, cartridges - 1);
    f.Seconds(g->reloadTime);
    ASSERT_EQ(GameEvents::OfType("reload").size(), 2u);
    EXPECT_EQ(GameEvents::OfType("reload")[1].fields["phase"], "end");
}

TEST(Guns, AnEmptyPistolWithNoClipsWaitsAndFiresNothing) {
    Armed f(0);
    GunShootingBase* g = f.Held();
    g->currentAmmo = 0;
    g->cartridges = 0;
    HUDProcessing* hud = f.rig->GetComponentInChildren<HUDProcessing>(true);
    // Set by hand to agree with the emptied gun, so that the last check shows the dry trigger
    // leaves the display at zero.
    hud->i_currentAmmo = 0;
    int shots = f.Shots();
    f.Fire(true);
    f.Seconds(1);
    EXPECT_EQ(f.Shots(), shots);
    EXPECT_EQ(g->currentAmmo, 0);
    EXPECT_EQ(hud->i_currentAmmo, 0);
}

TEST(Guns, TheAutomaticGunFiresEveryFireRateOnTheVirtualClockAndReloadsWhileHeld) {
    Armed f(1);
    GunShootingBase* g = f.Held();
    ASSERT_EQ(f.wm->SlotIndex(1), kRifle);
    ASSERT_TRUE(g->ClockRunning());
    float clock = g->ClockValue();
    f.Seconds(1);
    EXPECT_NEAR(g->ClockValue() - clock, 1.0f, 0.0011f) << "the clock counts the engine's milliseconds";
    g->currentAmmo = 10;
    int cartridges = g->cartridges;
    int before = f.Shots();
    f.Fire(true);
    // Ten shots have nine gaps of 7 frames, 63 frames or 1.05 s, which fits in the 1.2 s. The
    // reload follows, and the last 0.6 s has room for the four further shots that make 14.
    f.Seconds(1.2 + g->reloadTime + 0.6);
    std::vector<int> frames = ShotFrames();
    ASSERT_GE(int(frames.size()) - before, 14);
    // The first ten, one clip apart, at the rate exactly: fireRate 0.11 s is 7 frames of 1/60 s.
    for (int i = before + 1; i < before + 10; ++i)
        EXPECT_EQ(frames[size_t(i)] - frames[size_t(i - 1)], 7);
    // Shots ten and eleven lie on either side of the reload, so their gap must hold all of
    // reloadTime. The ASSERT on 14 shots keeps these indices in range.
    int reloadFrames = frames[size_t(before + 10)] - frames[size_t(before + 9)];
    EXPECT_GE(reloadFrames, int(g->reloadTime * 60));
    EXPECT_EQ(g->cartridges, cartridges - 1);
}

// Muzzle flashes, spent cases and tracers are spawned at every shot; each ends by itself.
TEST(Guns, ABurstLeavesNoEffectBehindOnceItsCasesHaveFallen) {
    Armed f(1);
    // Counted before firing because the scene may hold particle systems of its own; the end of the
    // test compares with this number, not with zero.
    size_t quiet = FindObjectsOfType<ParticleSystem>().size();
    f.Fire(true);
    f.Seconds(1);
    EXPECT_NE(GameObject::Find("Tracer"), nullptr);
    EXPECT_NE(GameObject::Find("Shell"), nullptr);
    EXPECT_GT(FindObjectsOfType<ParticleSystem>().size(), quiet + 5);
    f.Fire(false);
    f.Seconds(2.5);
    EXPECT_EQ(FindObjectsOfType<ParticleSystem>().size(), quiet);
    EXPECT_EQ(GameObject::Find("Shell"), nullptr);
}

TEST(Guns, ASwitchDuringTheAutomaticGunsReloadLosesNoClip) {
    Armed f(1);
    GunShootingBase* g = f.Held();
    g->currentAmmo = 1;
    int cartridges = g->cartridges;
    f.Fire(true);
    f.Seconds(0.5);  // the shot, then the reload begins on the empty clip
    f.Fire(false);
    ASSERT_EQ(GameEvents::OfType("reload").size(), 1u);
    // Putting the rifle away breaks off its reload. The rifle pays for a clip only when a reload
    // completes, so the count must still be whole here, and down by exactly one after the full
    // reload that follows the return.
    f.script().TapKey(KeyCode::Alpha1);
    f.Seconds(2);
    EXPECT_EQ(g->cartridges, cartridges) << "the interrupted reload took nothing";
    f.script().TapKey(KeyCode::Alpha2);
    f.Seconds(1.5);
    f.Fire(true);
    f.Seconds(g->reloadTime + 0.3);
    f.Fire(false);
    EXPECT_EQ(g->cartridges, cartridges - 1);
    EXPECT_GT(g->currentAmmo, 0);
}

TEST(Guns, TheShotgunCastsFourteenPelletsAShot) {
    Armed f(2);
    ASSERT_NE(dynamic_cast<ShotgunShooting*>(f.Held()), nullptr);
    f.Fire(true);
    f.Seconds(0.1);
    f.Fire(false);
    auto shots = GameEvents::OfType("shot");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].fields["pellets"], 14);
    // One pull is one shot event, but each pellet casts its own ray and reports its own impact.
    // The wall has to catch the whole spread for the count to reach 14.
    EXPECT_EQ(GameEvents::OfType("impact").size(), 14u);
}

TEST(Guns, EveryGunsSpreadStaysInsideItsCone) {
    WeaponFixture f;
    PlayerFixture::Block("Wall", {0, 1.5f, 30}, {200, 200, 1});
    f.Frames(2);
    for (int i = 0; i < WeaponsClass::kCount; ++i) {
        GunShootingBase* g = f.Gun(i);
        if (!g) continue;  // the flamethrower
        Transform* muzzle = g->raycasterBullets->transform();
        // The aim point is straight ahead of this gun's own muzzle, just short of the wall's face
        // at 29.5. It is set anew for each gun because the angles are measured from its muzzle.
        Vec3 aim = muzzle->position() + Vec3(0, 0, 29);
        f.pm->aimTarget->transform()->SetPosition(aim);
        float widest = 0;
        for (int k = 0; k < 100; ++k) {
            g->ShootCast();
            ASSERT_TRUE(g->rHit.collider) << g->WeaponName();
            float cosA = glm::dot(math::Normalize(g->rHit.point - muzzle->position()), math::Normalize(aim - muzzle->position()));
            // Rounding can lift the dot product of two unit vectors slightly above 1, where the
            // arc cosine has no value, hence the min.
            widest = std::max(widest, math::Acos(std::min(1.0f, cosA)) * 57.2958f);
        }
        // weaponPrecision is the sine of the cone's half angle. A value of 0.05 gives about 2.87
        // degrees, so the widest of the 100 casts must lie between 1.43 and 2.92 degrees.
        float cone = std::asin(g->weaponPrecision) * 57.2958f;
        EXPECT_LE(widest, cone + 0.05f) << g->WeaponName();
        if (g->weaponPrecision > 0) {
            EXPECT_GE(widest, cone * 0.5f) << g->WeaponName() << ": the spread is used";
        }
    }
}

TEST(Guns, AShotAtTheShootersOwnLegsPassesThroughThemToTheGround) {
    Armed f(0);
    GunShootingBase* g = f.Held();
    float hp = f.health->hp;
    Vec3 feet = f.Feet();
    f.pm->aimTarget->transform()->SetPosition(feet + Vec3(0.05f, 0.3f, 0.05f));
    GameEvents::Reset();
    g->ShootCast();
    ASSERT_TRUE(g->rHit.collider);
    EXPECT_FALSE(g->rHit.transform()->IsChildOf(*f.rig->transform()));
    EXPECT_EQ(f.health->hp, hp);
    auto impacts = GameEvents::OfType("impact");
    // Exactly one impact, and on scenery: the ray neither hurts the shooter nor leaves a mark on
    // the legs it crosses.
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts[0].fields["target"], "scenery");
}

TEST(Guns, AnOpenWindowHoldsTheGunsWhateverElseClearsForbidShoot) {
    Armed f(1);
    GunShootingBase::SetModalHold(GunShootingBase::kPerkPanelHold, true);
    // The hold is kept apart from forbidShoot, so clearing this flag must not free the gun. Fire
    // stays pressed throughout, and shots resume once the hold is lifted, without a new press.
    GunShootingBase::forbidShoot = false;  // a reload's end or a landing, say
    int shots = f.Shots();
    f.Fire(true);
    f.Seconds(1);
    EXPECT_EQ(f.Shots(), shots);
    GunShootingBase::SetModalHold(GunShootingBase::kPerkPanelHold, false);
    f.Seconds(0.5);
    EXPECT_GT(f.Shots(), shots);
}

TEST(Guns, PickupsWhileAGunIsPutAwayAreCreditedWhenItComesOut) {
    Armed f(0, {kPistole, kRifle});
    GunShootingBase* rifle = f.Gun(kRifle);
    int before = rifle->cartridges - 1;  // it loads a clip when it first comes out
    GunShootingBase::ammoPicked[1] = 2;
    f.script().TapKey(KeyCode::Alpha2);
    f.Seconds(1.5);
    // Each pickup is worth pickCartridges clips. With 5 clips and 3 per pickup, before is 4, two
    // pickups make 10 and the later broadcast makes 13. The counter must return to zero, or the
    // same pickups would be credited again.
    EXPECT_EQ(rifle->cartridges, before + 2 * rifle->pickCartridges);
    EXPECT_EQ(GunShootingBase::ammoPicked[1], 0);
    // The held gun takes a broadcast pickup at once.
    GunShootingBase::ammoPicked[1] = 1;
    f.rig->BroadcastMessage(msg::kMsgAmmoPicked);
    EXPECT_EQ(rifle->cartridges, before + 3 * rifle->pickCartridges);
}

struct Surface {
    const char* name;
    int material;  // -1: no MaterialType on the object
    const char* reported;
    const char* effect;
};
void PrintTo(const Surface& c, std::ostream* os) { *os << c.name; }

class Impacts : public ::testing::TestWithParam<Surface> {};

TEST_P(Impacts, SceneryShowsTheEffectOfItsMaterial) {
    const Surface& s = GetParam();
    Armed f(0);
    GameObject* wall = PlayerFixture::Block("Plate", {0, 1.4f, 4}, {4, 4, 0.2f});
    // The plate stands at 4 m, in front of the fixture's wall, so it takes the shot. A material of
    // -1 adds no component, which leads to the fallback effect.
    if (s.material >= 0) wall->AddComponent<MaterialType>()->TypeOfMaterial = MaterialTypeEnum(s.material);
    f.pm->aimTarget->transform()->SetPosition({0, 1.4f, 4});
    GameEvents::Reset();
    f.Held()->ShootCast();
    auto impacts = GameEvents::OfType("impact");
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts[0].fields["material"], s.reported);
    EXPECT_EQ(impacts[0].fields["target"], "scenery");
    EXPECT_NE(GameObject::Find(s.effect), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Guns, Impacts,
                         ::testing::Values(Surface{"metal", 1, "Metall", "Impact_Metall"},
                                           Surface{"wood", 4, "Wood", "Impact_Wood"},
                                           Surface{"concrete", 6, "Concrete", "Impact_Concrete"},
                                           Surface{"water", 9, "Water", "Impact_Water"},
                                           // Entry 7, the fallback, is dirt.
                                           Surface{"untagged", -1, "none", "Impact_Dirt"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Fire rounds add their own burning hit, with particles of its own, to whatever a ray hits,
// scenery or a zombie, and to nothing while they are off.
TEST(Guns, FireRoundsShowTheirFireHitOnSceneryAndOnZombies) {
    for (bool fire : {false, true}) {
        Armed f(0);
        content::RegisterZombieTemplates();
        NavigationSystem::Current()->Build();
        GameObject* z = Resources::Instantiate("ZMan_mult_mob", {3, 0, 6}, math::Euler(0, 180, 0));
        ASSERT_NE(z, nullptr);
        f.Frames(2);
        ImpactHandler::fireBullets = fire;
        auto fireHits = [] {
            // Counts only systems that can emit, under a root of the fire hit's name; a system
            // with maxParticles of zero does not make a visible fire.
            int n = 0;
            for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>())
                n += ps->transform()->root()->gameObject()->name == "Impact_FireBullet" && ps->main.maxParticles > 0;
            return n > 0;
        };
        f.pm->aimTarget->transform()->SetPosition({0, 1.4f, 11.5f});  // the wall
        f.Held()->ShootCast();
        EXPECT_EQ(fireHits(), fire) << "on scenery, fire " << fire;
        EXPECT_NE(GameObject::Find("Impact_Dirt"), nullptr) << "beside the surface's own effect";
        // The first fire hit must be gone before the second shot, or it would pass for the
        // zombie's. The torso is looked up after this wait because the zombie may have moved.
        f.Seconds(4.1);
        ASSERT_FALSE(fireHits()) << "gone after its time";
        auto* zm = z->GetComponent<ZombieManager>();
        f.pm->aimTarget->transform()->SetPosition(zm->bodies[size_t(kUpTorso)]->worldCenterOfMass());
        GameEvents::Reset();
        f.Held()->ShootCast();
        ASSERT_EQ(GameEvents::OfType("zombie_hit").size(), 1u);
        EXPECT_EQ(fireHits(), fire) << "on a zombie, fire " << fire;
    }
}

TEST(Guns, AHitOnAZombieBodyPartGoesToTheZombieWithTheGunsCode) {
    Armed f(0);
    content::RegisterZombieTemplates();
    NavigationSystem::Current()->Build();
    GameObject* z = Resources::Instantiate("ZMan_mult_mob", {0, 0, 5}, math::Euler(0, 180, 0));
    ASSERT_NE(z, nullptr);
    auto* zm = z->GetComponent<ZombieManager>();
    f.Frames(2);
    Vec3 chest = zm->bodies[size_t(kUpTorso)]->worldCenterOfMass();
    f.pm->aimTarget->transform()->SetPosition(chest);
    GameEvents::Reset();
    f.Held()->ShootCast();
    auto hits = GameEvents::OfType("zombie_hit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].fields["id"], zm->id);
    // The gun's weaponType travels with the hit as its code, and the zombie keeps it in
    // lastWeaponType.
    EXPECT_EQ(hits[0].fields["code"], f.Held()->weaponType);
    EXPECT_EQ(zm->lastWeaponType, f.Held()->weaponType);
    auto impacts = GameEvents::OfType("impact");
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts[0].fields["target"], "zombie");
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

class ReloadKey : public ::testing::TestWithParam<int> {};

TEST_P(ReloadKey, ReloadsAClipThatIsNotFullAndNothingElse) {
    Armed f(GetParam());
    GunShootingBase* g = f.Held();
    int cartridges = g->cartridges;
    f.script().TapKey(KeyCode::R);
    f.Seconds(0.2);
    EXPECT_EQ(GameEvents::OfType("reload").size(), 0u) << "a full clip is not changed";
    g->currentAmmo = 3;
    f.script().TapKey(KeyCode::R);
    f.Seconds(g->reloadTime + 0.2);
    auto reloads = GameEvents::OfType("reload");
    ASSERT_EQ(reloads.size(), 2u);
    EXPECT_EQ(reloads[1].fields["phase"], "end");
    // A reload replaces the clip instead of topping it up: the pistol goes from 3 to 12 for one
    // whole clip, and the three rounds left are not given back.
    EXPECT_EQ(g->currentAmmo, g->ammoInCartidge);
    EXPECT_EQ(g->cartridges, cartridges - 1);
}

// The slots hold the pistol, the rifle and the shotgun.
INSTANTIATE_TEST_SUITE_P(Guns, ReloadKey, ::testing::Values(0, 1, 2), [](const auto& p) {
    return std::string(p.param == 0 ? "Pistol" : p.param == 1 ? "Rifle" : "Shotgun");
});

}  // namespace
}  // namespace us::test
