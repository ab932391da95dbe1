/*
 * Builds a whole player rig for nearly every case, hurts or heals it through its AttackHandler,
 * and checks what that leaves behind: health and armour, the HUD's copies, the animator, the log
 * and the game events. Blows, shots, blasts and the restricted area all end in the same two
 * numbers, so the expected values are traces of how damage is shared between armour and health.
 * Time matters throughout, since blows too close together are dropped and the restricted area
 * counts down in seconds, so tests step the engine between actions. Events, preferences and the
 * shoot lock are static state, which is why some cases reset or set them first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/BloodOverlay.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/weapons/GunShootingBase.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

struct Health : PlayerFixture {
    // Member initialisers run after the PlayerFixture constructor, which by default has already
    // spawned the rig, so `rig` is set here.
    HUDProcessing* hud = rig->GetComponentInChildren<HUDProcessing>(true);
    // A zombie's animated object, standing ahead of the rig.
    GameObject* zombie = [] {
        BuildScope scope;
        GameObject* z = GameObject::Create("Zombie");
        z->transform()->SetPosition({3, 0, 3});
        return z;
    }();
    // Steps 2.2 s after the blow so that the next one counts: at 2.0 s a blow is still ignored.
    // Calling toGetHit twice without this wait lands one hit only.
    void Blow() {
        health->toGetHit(zombie);
        Seconds(2.2);
    }
};

// A blow does 20. Armour of 50 or more takes it all (100, 80, 60, 40). Between that and 10 the
// armour takes 15 and health 5 (40 to 25, 100 to 95). At 10 the armour is lost and health still
// pays the full 20 (90 to 70). The last blow meets 10 health and leaves 0, not -10.
TEST(PlayerHealth, TenZombieBlowsWearDownArmourThenHealthAndKill) {
    Health f;
    struct Step {
        float armor, hp;
    } const expected[] = {{80, 100}, {60, 100}, {40, 100}, {25, 95}, {10, 90},
                          {0, 70},   {0, 50},   {0, 30},   {0, 10},  {0, 0}};
    for (const Step& s : expected) {
        // Checked before each blow, the tenth included, so it is exactly the tenth that kills.
        EXPECT_FALSE(f.health->isDead);
        f.Blow();
        EXPECT_EQ(f.health->armor, s.armor);
        EXPECT_EQ(f.health->hp, s.hp);
        EXPECT_EQ(f.hud->f_health, s.hp) << "the HUD follows";
        EXPECT_EQ(f.hud->f_armor, s.armor);
    }
    EXPECT_TRUE(f.health->isDead);
    EXPECT_TRUE(f.zi->isDead);
    EXPECT_TRUE(f.Anim()->GetBool("IsDead"));
    EXPECT_EQ(f.Anim()->GetLayerWeight(1), 0);
    EXPECT_EQ(PlayerFixture::Events("damage"), 10);
    EXPECT_EQ(PlayerFixture::Events("death"), 1);
    EXPECT_EQ(PlayerFixture::Events("hit_reaction"), 9) << "the killing blow plays the death instead";
    f.script().SetButton("Sprint", true);
    f.Frames(2);
    EXPECT_FALSE(f.zi->GetButton("Sprint")) << "a dead rig's buttons read false";
    EXPECT_FALSE(f.health->toGetHitByBullet(50)) << "and it takes no more damage";
    // Nothing that reaches the body afterwards changes it or reports anything.
    GunShootingBase::forbidShoot = false;
    // forbidShoot has just been cleared because a blow that counts sets it. Finding it still false
    // at the end shows that the blow on the dead body was dropped before that point.
    f.Blow();
    f.health->LutMedical(50);
    f.health->LutArmor(50);
    f.health->EnterDeadzone();
    // Longer than the ten-second countdown, so one started by entering the area while dead would
    // have run out by now and shown up as a further damage or death event.
    f.Seconds(11);
    EXPECT_EQ(f.health->hp, 0);
    EXPECT_EQ(f.health->armor, 0);
    EXPECT_FALSE(GunShootingBase::forbidShoot);
    EXPECT_EQ(PlayerFixture::Events("damage"), 10);
    EXPECT_EQ(PlayerFixture::Events("death"), 1);
    EXPECT_EQ(PlayerFixture::Events("hit_reaction"), 9);
}

TEST(PlayerHealth, BlowsWithinTheRelaxingTimeAreIgnoredAndEachHitVariantDiffersFromTheLast) {
    Health f;
    f.health->toGetHit(f.zombie);
    EXPECT_TRUE(GunShootingBase::forbidShoot) << "a blow holds the trigger back";
    f.Seconds(2.0);
    f.health->toGetHit(f.zombie);
    f.Frames(1);
    EXPECT_EQ(f.health->armor, 80) << "2 s after the first, still relaxing";
    // Brings the time since the first blow to just over 2.2 s. The ignored blow at 2.0 s must not
    // restart the wait, or this one would be dropped too.
    f.Seconds(0.2);
    f.health->toGetHit(f.zombie);
    f.Frames(1);
    EXPECT_EQ(f.health->armor, 60) << "2.2 s after it counts";
    // Outside the range 0 to 3, so the first comparison passes whatever the variant is.
    float last = -1;
    for (int i = 0; i < 6; ++i) {
        f.Seconds(2.2);
        // Read before this pass's blow, so it is the variant the previous blow chose. The two
        // blows that counted and these six leave the player at 30 health, so death does not cut
        // the sequence short.
        float v = f.Anim()->GetFloat("HitVariant");
        EXPECT_NE(v, last);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 3);
        last = v;
        f.health->toGetHit(f.zombie);
    }
}

// The distance matters for code 99: 150 at 1 or nearer, zero included, then 54 at 5 and 52 at 7.1.
// The size of a code says nothing about its damage, as 380 does 7 and 50 does 70.
TEST(PlayerHealth, BulletCodesAndBlastDistances) {
    struct Case {
        int code;
        float distance;
        float damage;
    } const cases[] = {{38, 0, 5},      {44, 0, 15},  {50, 0, 70},    {380, 0, 7},    {440, 0, 10},
                       {442, 0, 4},     {556, 0, 2},  {1000, 0, 999}, {666, 0, 1},    {7, 0, 1},
                       {99, 0.5f, 150}, {99, 1, 150}, {99, 5, 54},    {99, 7.1f, 52}, {99, 0, 150}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AttackHandler::BulletDamage(c.code, c.distance), c.damage)
            << c.code << " at " << c.distance;
}

// Code 44 does 15 and code 50 does 70. With 60 armour the 70 empties the armour and the 10 left
// over do not reach health. With 40 armour the 15 splits into 7.5 and 7.5, unlike a zombie's blow,
// which splits 15 to 5. With 10 armour health loses the full 15.
TEST(PlayerHealth, ArmourBandsForShots) {
    struct Case {
        float armor, hp;
        int code;
        float armorAfter, hpAfter;
    } const cases[] = {
        {60, 100, 50, 0, 100},  // a band of 50 or more takes it all, however much
        {100, 100, 44, 85, 100}, {40, 100, 44, 32.5f, 92.5f},  // between: half each
        {10, 100, 44, 0, 85},                                  // 10 or less: armour gone, health takes it all
        {0, 3, 44, 0, 0},
    };
    for (const Case& c : cases) {
        // A new rig for each case, as the last one dies and a dead rig takes no more damage.
        Health f;
        f.health->armor = c.armor;
        f.health->hp = c.hp;
        bool dead = f.health->BulletImpact({0, 1, 5}, {0, 1, 0}, f.rig, c.code, {0, 0, -1});
        EXPECT_FLOAT_EQ(f.health->armor, c.armorAfter) << c.armor << "/" << c.code;
        EXPECT_FLOAT_EQ(f.health->hp, c.hpAfter) << c.armor << "/" << c.code;
        EXPECT_EQ(dead, c.hpAfter <= 0);
        EXPECT_EQ(f.health->isDead, c.hpAfter <= 0);
    }
}

TEST(PlayerHealth, BloodIndicesStayInTheirRanges) {
    struct Case {
        int code, lo, hi;
    } const cases[] = {{38, 0, 1},  {556, 0, 1}, {44, 1, 3},  {99, 1, 3},  {440, 1, 3},
                       {442, 1, 3}, {50, 2, 3},  {380, 0, 2}, {1000, 0, 0}};
    for (const Case& c : cases) {
        // The set is ordered, so its first and last elements are the lowest and highest index
        // drawn. With the size equal to hi - lo + 1, no index between them is left out. The 200
        // draws make it very unlikely that a random index fails to turn up.
        std::set<int> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(AttackHandler::BloodIndex(c.code));
        EXPECT_EQ(*seen.begin(), c.lo) << c.code;
        EXPECT_EQ(*seen.rbegin(), c.hi) << c.code;
        EXPECT_EQ(int(seen.size()), c.hi - c.lo + 1) << c.code << ": every index in range turns up";
    }
}

TEST(PlayerHealth, OnlyTheFirstGrenadeBlastHurts) {
    Health f;
    f.Frames(2);
    Vec3 centre = f.Anim()->bodyPosition();
    // 5 away from the body's centre does 54, as code 99 does at that distance, and full armour
    // takes it all. The second blast, at 1, would do 150 if it counted.
    f.rig->SendMessage("GrenadeExplosion", centre + Vec3(0, 0, 5));
    EXPECT_FLOAT_EQ(f.health->armor, 100 - 54);
    f.rig->SendMessage("GrenadeExplosion", centre + Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(f.health->armor, 100 - 54);
    EXPECT_EQ(PlayerFixture::Events("damage"), 1);
}

TEST(PlayerHealth, PickupsHealAndArmourUpToAHundredAndDarkenTheOverlay) {
    Health f;
    f.health->hp = 40;
    f.health->armor = 10;
    // Cleared so that the 0.5 found after the pickup must come from LutMedical.
    BloodOverlay::amount = 0;
    f.health->LutMedical(30);
    EXPECT_EQ(f.health->hp, 70);
    EXPECT_GE(BloodOverlay::amount, 0.5f);
    EXPECT_NEAR(BloodOverlay::minimumAmount, 0.09f, 1e-5f);
    // 70 + 50 and 10 + 200 both stop at 100. A pickup that is partly wasted is still logged.
    f.health->LutMedical(50);
    f.health->LutArmor(200);
    EXPECT_EQ(f.health->hp, 100);
    EXPECT_EQ(f.health->armor, 100);
    EXPECT_EQ(f.hud->f_health, 100);
    EXPECT_EQ(f.Logged("Medical picked"), 2);
    EXPECT_EQ(f.Logged("Armor picked"), 1);
}

TEST(PlayerHealth, TheRestrictedAreaKillsAfterTenSecondsAndReenteringRestartsOneCountdown) {
    Health f;
    f.health->EnterDeadzone();
    // Half a second off the whole seconds keeps the reading clear of a tick: four ticks have
    // passed and 10 has become 6.
    f.Seconds(4.5);
    EXPECT_EQ(f.health->seconds, 6);
    f.health->LeftDeadzone();
    f.health->EnterDeadzone();  // within a second: a second countdown would double the pace
    f.Seconds(5.5);
    EXPECT_EQ(f.health->seconds, 5) << "one countdown, from 10 again";
    EXPECT_FALSE(f.health->isDead);
    // 10.5 s after the second entry, just past the end of its countdown.
    f.Seconds(5);
    EXPECT_TRUE(f.health->isDead);
    EXPECT_EQ(f.health->hp, 0);
    EXPECT_EQ(f.Logged("YOU ARE DEAD!"), 1);
    EXPECT_EQ(f.Logged("Entering dead zone"), 2);
}

// The damage and death events of the killing hit by each path, in the order they came: the
// damage, with the health and armour it left, clamped as the HUD shows them, then the death.
TEST(PlayerHealth, AKillingHitReportsTheClampedHealthBeforeTheDeath) {
    struct Case {
        const char* name;
        std::function<void(Health&)> kill;
        const char* source;
    } const cases[] = {
        {"zombie blow", [](Health& f) { f.Blow(); }, "zombie"},
        {"bullet", [](Health& f) { f.health->BulletImpact({0, 1, 5}, {0, 1, 0}, f.rig, 44, {0, 0, -1}); }, "bullet"},
        {"damage alone", [](Health& f) { f.health->toGetHitByBullet(30); }, "bullet"},
        {"restricted area",
         [](Health& f) {
             f.health->EnterDeadzone();
             f.Seconds(10.5);
         },
         "deadzone"},
    };
    for (const Case& c : cases) {
        Health f;
        f.health->armor = 0;
        f.health->hp = 10;
        // Drops whatever the spawn reported, so that what follows holds the kill's events alone.
        // With 10 health and no armour, each path kills with its one call.
        GameEvents::Reset();
        c.kill(f);
        ASSERT_TRUE(f.health->isDead) << c.name;
        std::vector<std::string> order;
        for (const GameEvent& e : GameEvents::All())
            if (e.type == "damage" || e.type == "death") order.push_back(e.type);
        EXPECT_EQ(order, (std::vector<std::string>{"damage", "death"})) << c.name;
        auto damage = GameEvents::OfType("damage");
        ASSERT_EQ(damage.size(), 1u) << c.name;
        EXPECT_EQ(damage[0].fields["source"], c.source) << c.name;
        EXPECT_EQ(damage[0].fields["health"].get<double>(), 0.0) << c.name;
        EXPECT_EQ(damage[0].fields["armor"].get<double>(), 0.0) << c.name;
        EXPECT_EQ(damage[0].fields["health"].get<double>(), f.hud->f_health) << c.name << ": as the HUD shows";
    }
}

TEST(PlayerHealth, DamageRumblesThePadHarderForHarderBlowsUnlessVibrationIsOff) {
    struct Case {
        int stored;
        float damage;
        int rumbles;
        float low;
    } const cases[] = {{1, 20, 1, 0.75f}, {1, 4, 1, 0.35f}, {1, 90, 1, 1.0f}, {0, 20, 0, 0}};
    // The rig is spawned by hand so that the vibration preference is already stored when its
    // components start.
    for (const Case& c : cases) {
        PlayerFixture f(false);
        prefs::kVibration.Set(c.stored);
        f.Spawn({0, 0, 0});
        InputSystem* in = InputSystem::Current();
        int before = in->rumbleCount();
        f.health->toGetHitByBullet(c.damage);
        EXPECT_EQ(in->rumbleCount(), before + c.rumbles) << c.damage;
        if (c.rumbles) {
            EXPECT_NEAR(in->lastRumble().low, c.low, 1e-4f) << c.damage;
        }
    }
    PlayerFixture f;
    // Switching vibration off on a living rig both stores the preference and stops the rumble at
    // once, with no new spawn.
    f.health->VibrationChanged(false);
    EXPECT_EQ(prefs::kVibration.Get(), 0);
    int before = InputSystem::Current()->rumbleCount();
    f.health->toGetHitByBullet(20);
    EXPECT_EQ(InputSystem::Current()->rumbleCount(), before);
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

TEST(PlayerHealth, TheHullTriggerIsOnExactlyWhileSprintIsHeld) {
    PlayerFixture f;
    f.Frames(1);
    EXPECT_FALSE(f.health->hullTrigger->enabled());
    f.script().SetButton("Sprint", true);
    f.Frames(2);
    EXPECT_TRUE(f.health->hullTrigger->enabled());
    f.script().SetButton("Sprint", false);
    f.Frames(2);
    EXPECT_FALSE(f.health->hullTrigger->enabled());
}

}  // namespace
}  // namespace us::test
