/*
 * Shoots zombies part by part and checks health, time of death, statistics and events. Most shots
 * go through ZombieFixture::Shoot straight into the zombie's BulletImpact, while one test goes
 * through a gun's ImpactHandler. Time moves only when a test steps it, which separates deaths that
 * happen inside the impact call from those that come later. Every pass builds a new fixture and
 * expects its counts to start from zero.
 */
#include <gtest/gtest.h>

#include "game/level/HUDProcessing.h"
#include "game/weapons/GunShootingBase.h"
#include "game/weapons/ImpactHandler.h"
#include "tests/CaseNames.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

// One row of the table: a hit code fired at one body part, and what the kill, if there is one,
// must add to the statistics.
struct ImpactCase {
    const char* name;
    int code;
    int part;
    int hitsToKill;  // 0: still alive after eight
    bool headshot;
    const char* fragKey;  // null: only "frags"
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const ImpactCase& c, std::ostream* os) {
    *os << c.name;
}

class Impacts : public ::testing::TestWithParam<ImpactCase> {};

// A fresh zombie (torso parts 5 each, limbs 1) shot again and again in one part; a second
// after each shot lets a delayed death happen.
TEST_P(Impacts, KillAfterTheirNumberOfHitsAndCountTheirStatistic) {
    const ImpactCase& c = GetParam();
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    int hits = 0;
    // The cap of eight ends the loop for parts that never kill; such a case leaves with hits at 8
    // and the zombie alive.
    while (!zm->isDead && hits < 8) {
        ZombieFixture::Shoot(zm, c.part, c.code);
        ++hits;
        // A head gets 1.6 s because its death may come after the impact; with a shorter wait the
        // loop could fire a second shot and miscount a one-hit kill.
        f.Seconds(c.part == kHead ? 1.6 : 0.1);
    }
    // A survivor is mapped to 0 to match the table: a forearm takes eight shots, gives 0 here, and
    // still has to log eight "zombie_hit" events below.
    EXPECT_EQ(zm->isDead ? hits : 0, c.hitsToKill);
    auto& stat = HUDProcessing::fragStat();
    EXPECT_EQ(stat["headshots"], c.headshot ? 1 : 0);
    EXPECT_EQ(HUDProcessing::i_frags_zombies, c.hitsToKill ? 1 : 0);
    EXPECT_EQ(stat["frags"], c.hitsToKill ? 1 : 0);
    if (c.fragKey) {
        EXPECT_EQ(stat[c.fragKey], c.hitsToKill ? 1 : 0) << c.fragKey;
    }
    EXPECT_EQ(ZombieFixture::Events("zombie_hit"), hits);
    EXPECT_EQ(ZombieFixture::Events("zombie_death"), c.hitsToKill ? 1 : 0);
}

// The hit counts follow from a torso part's health of 5 and death at 0. Code 556 takes 1 a hit, so
// 5, 4, 3, 2, 1, 0 is five hits; a code that needs two hits takes at least 2.5 but less than 5.
INSTANTIATE_TEST_SUITE_P(
    Zombie, Impacts,
    ::testing::Values(ImpactCase{"rifle 556 in the chest, five hits", 556, kUpTorso, 5, false, "frags_556"},
                      ImpactCase{"pistol 44 in the chest, one hit", 44, kUpTorso, 1, false, "frags_pistols"},
                      ImpactCase{"pistol 38 in the hips, two hits", 38, kHips, 2, false, "frags_pistols"},
                      ImpactCase{"gun 440 in the hips, one hit", 440, kHips, 1, false, "frags_127"},
                      ImpactCase{"rifle 380 in the chest, two hits", 380, kUpTorso, 2, false, "frags_556"},
                      ImpactCase{"sniper in the chest subtracts its gain", 50, kUpTorso, 1, false, "frags_sniper"},
                      ImpactCase{"shotgun in the head", 442, kHead, 1, true, "frags_shotgun"},
                      ImpactCase{"code 1000 in the head counts no weapon", 1000, kHead, 1, true, nullptr},
                      ImpactCase{"blast in the hips", 99, kHips, 1, false, "frags_grenade"},
                      ImpactCase{"fire keeps the first gain of one", 666, kUpTorso, 5, false, "frags_fire"},
                      ImpactCase{"an unknown code keeps the gain of one", 7, kHips, 5, false, nullptr},
                      ImpactCase{"a forearm never kills", 50, kLeftArm, 0, false, nullptr},
                      ImpactCase{"a thigh never kills", 442, kRightUpLeg, 0, false, nullptr},
                      ImpactCase{"a foot never kills", 44, kLeftElbow, 0, false, nullptr}),
    PrintedCaseName());

TEST(ZombieDamage, AHeadshotOnACorpseCountsAgainButKillsOnce) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    ZombieFixture::Shoot(zm, kUpTorso, 44);
    ASSERT_TRUE(zm->isDead);
    ZombieFixture::Shoot(zm, kHead, 44);
    // Long enough for a delayed head death to show up as a second frag, if the corpse could die
    // again.
    f.Seconds(2);
    EXPECT_EQ(HUDProcessing::fragStat()["headshots"], 1);
    EXPECT_EQ(HUDProcessing::fragStat()["frags"], 1);
    EXPECT_EQ(HUDProcessing::i_frags_zombies, 1);
    auto hits = GameEvents::OfType("zombie_hit");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].fields["part"], "head");
    EXPECT_EQ(hits[1].fields["headshot"], true);
    EXPECT_EQ(hits[1].fields["corpse"], true);
}

TEST(ZombieDamage, AGunsImpactOnAPartReachesTheZombieOnItsRoot) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    GameObject* gun = GameObject::Create("Gun");
    auto* impacts = gun->AddComponent<ImpactHandler>();
    f.Frames(2);
    GameObject* chest = ZombieFixture::Part(zm, kUpTorso);
    Vec3 at = chest->transform()->position();
    // The handler is given only the chest object, so it has to find the zombie from that part. No
    // frame runs before the checks, so the kill must happen within this call.
    impacts->BulletImpactCaller(at + Vec3(0, 0, 5), at, chest, 44, {0, 0, 1}, true);
    EXPECT_TRUE(zm->isDead);
    EXPECT_EQ(HUDProcessing::fragStat()["frags_pistols"], 1);
}

TEST(ZombieDamage, ATornBellyKillsFiveToTenSecondsLaterOrAtTheNextBellyHit) {
    for (bool hitAgain : {false, true}) {
        ZombieFixture f;
        ZombieManager* zm = f.Zombie({0, 0, 0});
        f.Frames(2);
        for (int i = 0; i < 5; ++i)
            ZombieFixture::Shoot(zm, kLowTorso, 556);
        EXPECT_FLOAT_EQ(zm->health_Body, 0);
        // Stops just short of the earliest death at 5 s; the 5.2 s further down brings the total
        // to 10.1 s, just past the latest.
        f.Seconds(4.9);
        EXPECT_FALSE(zm->isDead) << "the belly kills with a delay";
        if (hitAgain) {
            // No time is stepped after this shot, so the death can only come from the hit itself
            // and not from the running delay.
            ZombieFixture::Shoot(zm, kLowTorso, 556);
            EXPECT_TRUE(zm->isDead) << "a torn belly hit again runs the death test";
        } else {
            f.Seconds(5.2);
            EXPECT_TRUE(zm->isDead);
        }
        EXPECT_EQ(HUDProcessing::i_frags_zombies, 1);
    }
}

TEST(ZombieDamage, ALowerLegIsWoundedByTheFirstHitAndLostAtTheFifth) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    // The leg starts at 1 and loses 1 a hit: 0, -1, -2, -3. The fifth hit leaves it at -3, so the
    // health stops there while the loss of the leg shows in the body's drag.
    const float expected[] = {0, -1, -2, -3, -3};
    for (float e : expected) {
        ZombieFixture::Shoot(zm, kRightLeg, 556);
        EXPECT_FLOAT_EQ(zm->health_RightDownLeg, e);
    }
    EXPECT_FALSE(zm->isDead);
    EXPECT_FLOAT_EQ(zm->bodies[kRightLeg]->drag(), 0.2f);
}

// Tries both sides of the threshold: 0.99 must drop nothing and exactly 1.0 must drop one item.
TEST(ZombieDamage, LootDropsOnlyWhenTheLastShotsRollWasAtLeastOne) {
    int made = 0;
    for (float roll : {0.99f, 1.0f}) {
        ZombieFixture f;
        Resources::Register("TestLoot", [&made](GameObject&) { ++made; });
        // The counter lives outside the loop and the lambda holds it by reference, so each pass
        // has to start it again from zero.
        made = 0;
        ZombieManager* zm = f.Zombie({0, 0, 0});
        // Swaps the zombie's loot for a prefab whose builder only counts, so made tells how many
        // drops were really instantiated. Both this and the roll must be set before the fatal
        // shot.
        zm->ammoLut = Prefab{"TestLoot"};
        GunShootingBase::lutPossibility = roll;
        f.Frames(2);
        ZombieFixture::Shoot(zm, kUpTorso, 44);
        EXPECT_EQ(made, roll >= 1 ? 1 : 0) << roll;
        EXPECT_EQ(f.Events("loot_dropped"), made) << roll;
    }
}

}  // namespace
}  // namespace us::test
