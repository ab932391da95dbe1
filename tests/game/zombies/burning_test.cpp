#include <gtest/gtest.h>

#include <string>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/level/HUDProcessing.h"
#include "tests/CaseNames.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

// The burning routine draws its branch from the one random source; a seed that gives a roll
// in [lo, hi] is found on throwaway zombies set alight far off, since the roll depends only on
// the draws the ignition itself makes.
uint64_t SeedForRoll(ZombieFixture& f, int lo, int hi) {
    for (uint64_t seed = 1; seed < 1000; ++seed) {
        ZombieManager* probe = f.Zombie({60, 0, 60});
        Random::InitState(seed);
        probe->MSG_AttackedByFire();
        int roll = GameEvents::OfType("burn").back().fields["roll"];
        DestroyImmediate(probe->gameObject());
        if (roll >= lo && roll <= hi) return seed;
    }
    ADD_FAILURE() << "no seed rolls " << lo << ".." << hi;
    return 1;
}

void Ignite(ZombieManager* zm, uint64_t seed) {
    Random::InitState(seed);
    zm->MSG_AttackedByFire();
}

// Seconds from its catching fire to its death, -1 while it lives.
double BurnTime(const ZombieManager* zm) {
    auto start = ZombieFixture::EventsOf(zm, "burn"), death = ZombieFixture::EventsOf(zm, "zombie_death");
    return start.empty() || death.empty() ? -1 : death.front().t - start.front().t;
}

bool Charred(ZombieManager* zm) {
    for (SkinnedMeshRenderer* r : zm->fullSkin->GetComponentsInChildren<SkinnedMeshRenderer>(true))
        if (r->sharedMaterial()->color().r > 0.11f) return false;
    return true;
}

// Either burning death, or the crawler's.
bool InBurningState(ZombieManager* zm, bool crawler) {
    Animator* a = zm->animator.get();
    AnimatorStateInfo s =
        a->IsInTransition(1) ? a->GetNextAnimatorStateInfo(1) : a->GetCurrentAnimatorStateInfo(1);
    return crawler ? s.IsName("BurningCrawl") : s.IsName("BurningDeath0") || s.IsName("BurningDeath1");
}

// The burning deaths end, drawn at their end, 0.98 through 8.5 s or 9 s at the animation's
// speed.
constexpr double kFallEarliest = 0.98 * 8.5, kFallLatest = 0.98 * 9.0 + 0.1;

struct BranchCase {
    const char* name;
    int rollLo, rollHi;
    float speed;  // the animation's
    const char* ending;
    double earliest, latest;  // seconds from catching fire to death
    bool burst;
};

void PrintTo(const BranchCase& c, std::ostream* os) {
    *os << c.name;
}

class BurningBranches : public ::testing::TestWithParam<BranchCase> {};

// The roll picks how a burning zombie ends; the fire's timer of 5 to 7 real seconds races the
// end of the burning animation, so a fast animation ends it before the timer does.
TEST_P(BurningBranches, EndTheZombieAtTheFiresTimeOrAtTheEndOfItsFall) {
    const BranchCase& c = GetParam();
    ZombieFixture f;
    uint64_t seed = SeedForRoll(f, c.rollLo, c.rollHi);
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    zm->animator->speed = c.speed;
    Ignite(zm, seed);
    f.Seconds(c.latest + 0.2);
    ASSERT_TRUE(zm->isDead);
    EXPECT_GE(BurnTime(zm), c.earliest);
    EXPECT_LE(BurnTime(zm), c.latest);
    auto burns = ZombieFixture::EventsOf(zm, "burn");
    ASSERT_EQ(burns.size(), 2u);
    EXPECT_EQ(burns[1].fields["phase"], "death");
    EXPECT_EQ(burns[1].fields["ending"], c.ending);
    EXPECT_EQ(ZombieFixture::EventsOf(zm, "sniper_burst").size(), c.burst ? 1u : 0u);
    EXPECT_EQ(HUDProcessing::i_frags_zombies, 1);
    if (std::string(c.ending) == "head") {
        EXPECT_EQ(HUDProcessing::fragStat()["headshots"], 1) << "the head blow is fatal";
        EXPECT_FALSE(zm->head_Skin->activeSelf());
    } else {
        EXPECT_EQ(HUDProcessing::fragStat()["frags_fire"], 1);
    }
    if (c.burst) {
        EXPECT_LE(zm->health_LeftDownLeg, -3) << "the burst takes the legs";
        EXPECT_LE(zm->health_RightShoulder, 0);
    }
    EXPECT_TRUE(Charred(zm));
}

INSTANTIATE_TEST_SUITE_P(
    Zombie, BurningBranches,
    ::testing::Values(
        BranchCase{"a high roll bursts the body at the fire's time", 81, 99, 1, "burst", 5, 7.05, true},
        BranchCase{"a middle roll takes the head at the fire's time", 31, 80, 1, "head", 5, 7.05, false},
        BranchCase{"a low roll waits for the end of the fall", 0, 30, 1, "fall", kFallEarliest, kFallLatest,
                   false},
        BranchCase{"a high roll on a quick animation falls first", 81, 99, 2.5f, "fall", kFallEarliest / 2.5,
                   kFallLatest / 2.5, false},
        BranchCase{"a middle roll on a slow animation still loses its head", 31, 80, 0.8f, "head", 5, 7.05,
                   false},
        BranchCase{"a low roll on a slow animation falls late", 0, 30, 0.8f, "fall", kFallEarliest / 0.8,
                   kFallLatest / 0.8, false}),
    PrintedCaseName());

struct StateCase {
    const char* name;
    // Puts the zombie in its state; a target may be placed.
    void (*setUp)(ZombieFixture&, ZombieManager*);
    bool crawler;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class BurningFromEveryState : public ::testing::TestWithParam<StateCase> {};

// With a low roll only the end of the burning animation kills, so a zombie that never reached
// its burning state, or was taken out of it, would burn for ever.
TEST_P(BurningFromEveryState, ReachesItsBurningDeathAndDiesAtItsEnd) {
    const StateCase& c = GetParam();
    ZombieFixture f;
    uint64_t seed = SeedForRoll(f, 0, 30);
    ZombieManager* zm = f.Zombie({0, 0, 0});
    c.setUp(f, zm);
    Ignite(zm, seed);
    f.Seconds(0.5);
    EXPECT_TRUE(InBurningState(zm, c.crawler)) << "burning within half a second";
    EXPECT_TRUE(zm->flame->activeSelf());
    EXPECT_FALSE(zm->animator->GetBool("Attack")) << "a burning zombie never strikes";
    // A hit and a lost leg while it burns change nothing.
    ZombieFixture::Shoot(zm, kUpTorso, 556);
    zm->animator->SetBool("crowing", true);
    f.Seconds(kFallLatest);
    ASSERT_TRUE(zm->isDead);
    EXPECT_GE(BurnTime(zm), kFallEarliest - 0.5);
    EXPECT_EQ(HUDProcessing::fragStat()["frags_fire"], 1);
    EXPECT_TRUE(Charred(zm));
    EXPECT_TRUE(zm->flame->activeInHierarchy());
    f.Seconds(4.2);
    EXPECT_FALSE(zm->flame->activeInHierarchy()) << "the flames die out 3 s after death and end themselves";
}

void Idle(ZombieFixture& f, ZombieManager*) {
    f.Seconds(1);
}
void Walking(ZombieFixture& f, ZombieManager*) {
    f.Target({0, 0, 30});
    f.Seconds(4.5);
}
void Sprinting(ZombieFixture& f, ZombieManager* zm) {
    zm->isFastZombie = true;
    f.Target({0, 0, 40});
    f.Seconds(4.5);
}
void Attacking(ZombieFixture& f, ZombieManager* zm) {
    f.Target({0, 0, 1.3f});
    f.Seconds(4.5);
    EXPECT_TRUE(zm->animator->GetBool("Attack"));
}
void Flinching(ZombieFixture& f, ZombieManager* zm) {
    f.Seconds(1);
    ZombieFixture::Shoot(zm, kUpTorso, 556);
    f.Frames(3);
    EXPECT_TRUE(zm->animator->GetCurrentAnimatorStateInfo(0).IsName("HitFrontal") ||
                zm->animator->IsInTransition(0));
}
void Crawling(ZombieFixture& f, ZombieManager* zm) {
    f.Target({0, 0, 30});
    // What a lost lower leg does to the controller.
    zm->animator->SetBool("crowing", true);
    if (zm->animator->HasParameter(Animator::StringToHash("crawl"))) zm->animator->SetBool("crawl", true);
    f.Seconds(4.5);
}

INSTANTIATE_TEST_SUITE_P(Zombie, BurningFromEveryState,
                         ::testing::Values(StateCase{"standing idle", Idle, false},
                                           StateCase{"walking to the player", Walking, false},
                                           StateCase{"sprinting", Sprinting, false},
                                           StateCase{"attacking", Attacking, false},
                                           StateCase{"flinching from a hit", Flinching, false},
                                           StateCase{"crawling", Crawling, true}),
                         PrintedCaseName());

TEST(ZombieFire, ACorpseCharsAtOnceWithoutASecondKill) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    ZombieFixture::Shoot(zm, kUpTorso, 44);
    ASSERT_TRUE(zm->isDead);
    f.Frames(2);  // a rag doll now
    zm->MSG_AttackedByFire();
    EXPECT_TRUE(Charred(zm));
    auto burns = ZombieFixture::EventsOf(zm, "burn");
    ASSERT_EQ(burns.size(), 2u);
    EXPECT_EQ(burns[1].fields["ending"], "corpse");
    EXPECT_EQ(burns[1].fields["counted"], false);
    EXPECT_EQ(HUDProcessing::i_frags_zombies, 1);
    EXPECT_EQ(HUDProcessing::fragStat()["frags_fire"], 0);
    EXPECT_EQ(HUDProcessing::fragStat()["frags_pistols"], 1);
}

TEST(ZombieFire, ItCatchesOnceAndUnderFireBulletsEveryImpactLightsIt) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    ZombieManager::fireBullets = true;
    ZombieFixture::Shoot(zm, kLeftUpLeg, 38);
    EXPECT_FALSE(zm->notOnFire);
    EXPECT_FALSE(zm->isDead);
    ZombieFixture::Shoot(zm, kRightUpLeg, 38);
    zm->MSG_AttackedByFire();
    EXPECT_EQ(ZombieFixture::EventsOf(zm, "burn").size(), 1u) << "one fire a life";
}

}  // namespace
}  // namespace us::test
