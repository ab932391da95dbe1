#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/level/HUDProcessing.h"
#include "tests/CaseNames.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

// A level sniper bullet at the centre of a part, from 5 m along `side` of the zombie's front
// (0: straight ahead, 90: from its left).
void Snipe(ZombieManager* zm, int part, float side = 0) {
    GameObject* p = ZombieFixture::Part(zm, part);
    Vec3 at = p->GetComponent<Rigidbody>()->worldCenterOfMass();
    Vec3 front = zm->forwardSensor->transform()->forward();
    front = math::Normalize(Vec3(front.x, 0, front.z));  // level
    Vec3 from = at + (math::Euler(0, -side, 0) * front) * 5.0f;
    zm->BulletImpact(from, at, p, 50, math::Normalize(from - at));
}

struct BurstCase {
    const char* name;
    int part;
    float side;
    bool burst;
    bool dies;
};

void PrintTo(const BurstCase& c, std::ostream* os) {
    *os << c.name;
}

class SniperBurst : public ::testing::TestWithParam<BurstCase> {};

// A sniper bullet that meets the torso bursts the whole body: both hands and both arms off,
// both lower legs lost, the thighs wounded, the belly torn, the pieces thrown from the hit.
TEST_P(SniperBurst, TakesEveryLimbWhenTheBulletMeetsTheTorso) {
    const BurstCase& c = GetParam();
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    Snipe(zm, c.part, c.side);
    f.Frames(3);
    EXPECT_EQ(zm->isDead, c.dies);
    EXPECT_EQ(HUDProcessing::fragStat()["frags_sniper"], c.dies ? 1 : 0);
    auto bursts = ZombieFixture::EventsOf(zm, "sniper_burst");
    ASSERT_EQ(bursts.size(), c.burst ? 1u : 0u);
    if (!c.burst) {
        EXPECT_GT(zm->health_LeftShoulder, 0);
        EXPECT_GT(zm->health_RightDownLeg, 0);
        return;
    }
    for (float h : {zm->health_LeftArm, zm->health_RightArm, zm->health_LeftShoulder,
                    zm->health_RightShoulder, zm->health_LeftUpLeg, zm->health_RightUpLeg, zm->health_Body})
        EXPECT_LE(h, 0);
    EXPECT_EQ(zm->health_LeftDownLeg, -3) << "wounded by the first blow, lost at the second";
    EXPECT_EQ(zm->health_RightDownLeg, -3);
    EXPECT_TRUE(zm->optCanceled) << "the pieces show";
    // Thrown from the burst: the arms fly away from its point (the legs, below it, meet the
    // ground).
    Vec3 point{bursts[0].fields["point"][0], bursts[0].fields["point"][1], bursts[0].fields["point"][2]};
    int away = 0;
    for (int part : {kLeftArm, kRightArm, kLeftShoulder, kRightShoulder}) {
        Rigidbody* rb = zm->bodies[size_t(part)].get();
        EXPECT_FALSE(rb->isKinematic());
        if (glm::dot(rb->velocity(), rb->worldCenterOfMass() - point) > 0) ++away;
    }
    EXPECT_GE(away, 3);
}

INSTANTIATE_TEST_SUITE_P(Zombie, SniperBurst,
                         ::testing::Values(BurstCase{"the chest", kUpTorso, 0, true, true},
                                           BurstCase{"the belly", kLowTorso, 0, true, true},
                                           BurstCase{"the hips from behind", kHips, 180, true, true},
                                           BurstCase{"an upper arm from the side, the chest just beyond",
                                                     kLeftShoulder, 90, true, true},
                                           BurstCase{"the head, which it takes off", kHead, 0, false, true},
                                           BurstCase{"a lower leg, nothing of the torso near", kLeftLeg, 0,
                                                     false, false}),
                         PrintedCaseName());

struct RunOnCase {
    const char* name;
    int zombies;      // in a line behind the first, 2.5 m apart
    float wallAfter;  // metres behind the first where a wall stands; 0: none
    int hit;          // zombies struck in all
};

void PrintTo(const RunOnCase& c, std::ostream* os) {
    *os << c.name;
}

class SniperRunOn : public ::testing::TestWithParam<RunOnCase> {};

// The bullet runs on through a line of zombies, 0.2 s a step, until it meets anything else.
TEST_P(SniperRunOn, HitsEachZombieInLineAFifthOfASecondAfterTheOneBefore) {
    const RunOnCase& c = GetParam();
    ZombieFixture f;
    std::vector<ZombieManager*> line;
    for (int i = 0; i < c.zombies; ++i)
        line.push_back(f.Zombie({0, 0, -2.5f * float(i)}));
    if (c.wallAfter > 0) ZombieFixture::Block("Wall", {0, 1.5f, -c.wallAfter}, {6, 3, 0.3f});
    f.Frames(2);
    Snipe(line[0], kUpTorso);
    double t0 = GameEvents::OfType("zombie_hit").back().t;
    f.Seconds(0.25 * c.zombies + 0.5);
    for (int i = 0; i < c.zombies; ++i) {
        auto hits = ZombieFixture::EventsOf(line[size_t(i)], "zombie_hit");
        if (i >= c.hit) {
            EXPECT_TRUE(hits.empty()) << "zombie " << i << " is beyond the bullet";
            continue;
        }
        ASSERT_FALSE(hits.empty()) << "zombie " << i;
        EXPECT_NEAR(hits.front().t - t0, 0.2 * i, 1.5 / 60) << "zombie " << i;
        EXPECT_EQ(hits.front().fields["code"], 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Zombie, SniperRunOn,
                         ::testing::Values(RunOnCase{"three in a row", 3, 0, 3},
                                           RunOnCase{"a wall after the second", 3, 3.5f, 2},
                                           RunOnCase{"one alone", 1, 0, 1}),
                         PrintedCaseName());

}  // namespace
}  // namespace us::test
