#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/rig/PlayerRig.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/HUDProcessing.h"
#include "game/weapons/GrenadeExplosion.h"
#include "tests/CaseNames.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

Vec3 Belly(ZombieManager* zm) {
    return zm->bodies[kLowTorso]->transform()->position();
}

// The highest the hips rise over a second from now.
float Rise(ZombieFixture& f, ZombieManager* zm) {
    Transform* hips = zm->bodies[kHips]->transform();
    float from = hips->position().y, top = from;
    for (int i = 0; i < 60; ++i) {
        f.Frames(1);
        top = std::max(top, hips->position().y);
    }
    return top - from;
}

struct BlastCase {
    const char* name;
    const char* kind;  // "grenade" or "redeemer"
    float distance;    // from the blast to the belly
    float pushed;      // the push's strength
    float delay;       // before it acts, s
};

void PrintTo(const BlastCase& c, std::ostream* os) {
    *os << c.name;
}

class BlastByDistance : public ::testing::TestWithParam<BlastCase> {};

// A blast kills whatever its distance; its push weakens with distance, with the square of it
// for a grenade (full within about 3.2 m), and a redeemer's comes later the farther it is.
TEST_P(BlastByDistance, KillsAndPushesAsItsDistanceSays) {
    const BlastCase& c = GetParam();
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    // Level with the belly, off to the zombie's left.
    Vec3 at = Belly(zm) - Vec3(c.distance, 0, 0);
    bool grenade = std::string(c.kind) == "grenade";
    if (grenade)
        zm->GrenadeExplosion(at);
    else
        zm->RedeemerExplosion(at);
    EXPECT_TRUE(zm->isDead) << "dead at once";
    EXPECT_EQ(zm->deathCause, "blast");
    auto blasts = ZombieFixture::EventsOf(zm, "blast");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0].fields["kind"], c.kind);
    EXPECT_EQ(blasts[0].fields["killed"], true);
    EXPECT_NEAR(blasts[0].fields["distance"].get<float>(), c.distance, 1e-3f);
    EXPECT_NEAR(blasts[0].fields["pushed"].get<float>(), c.pushed, 0.01f);
    EXPECT_NEAR(blasts[0].fields["delay"].get<float>(), c.delay, 1e-3f);
    auto& stat = HUDProcessing::fragStat();
    EXPECT_EQ(stat["frags"], 1);
    EXPECT_EQ(stat["frags_grenade"], grenade ? 1 : 0)
        << "a redeemer kill counts under the last weapon, none here";
    if (grenade) {
        EXPECT_LE(zm->health_Body, 0) << "the belly tears open";
    }

    // Before its delay the body only falls; then it is thrown up and away from the blast.
    if (c.delay > 0.05f) {
        f.Seconds(c.delay - 0.05);
        EXPECT_LT(zm->bodies[kHips]->velocity().y, 0.5f) << "not yet pushed";
    }
    float rise = Rise(f, zm);
    EXPECT_GT(rise, 0.02f) << "thrown up";
    EXPECT_GT(zm->bodies[kHips]->transform()->position().x, at.x + c.distance - 0.3f) << "and away";
    zm->GrenadeExplosion(at);
    zm->RedeemerExplosion(at);
    EXPECT_EQ(ZombieFixture::EventsOf(zm, "blast").size(), 1u) << "one blast a life";
}

INSTANTIATE_TEST_SUITE_P(Zombie, BlastByDistance,
                         ::testing::Values(BlastCase{"a grenade at its feet", "grenade", 0.5f, 33, 0},
                                           BlastCase{"a grenade 3 m off, still full", "grenade", 3, 33, 0},
                                           BlastCase{"a grenade 5 m off", "grenade", 5, 33 * 10 / 25.0f, 0},
                                           BlastCase{"a grenade 9 m off", "grenade", 9, 33 * 10 / 81.0f, 0},
                                           BlastCase{"a redeemer 10 m off", "redeemer", 10, 30, 0.2f},
                                           BlastCase{"a redeemer 60 m off", "redeemer", 60, 15, 1.2f},
                                           BlastCase{"a redeemer beyond 300 m", "redeemer", 320, 3, 6.4f}),
                         PrintedCaseName());

// A real grenade among zombies: those in its radius die, told once each however many of their
// parts it reaches, the nearer thrown higher; one beyond it lives; a second grenade adds nothing.
TEST(ZombieBlast, AGrenadeKillsWithinItsRadiusOnceAndThrowsTheNearerHigher) {
    ZombieFixture f;
    content::RegisterPlayerRig();
    std::vector<ZombieManager*> zombies;
    for (float d : {2.0f, 6.0f, 12.0f})
        zombies.push_back(f.Zombie({d, 0, 0}, -90));
    f.Frames(2);
    Vec3 at{0, 0.3f, 0};
    for (int i = 0; i < 2; ++i)
        Resources::Instantiate("GrenadeStandIn", at + Vec3(0, 0, 0.5f * float(i)), math::Identity());
    f.Seconds(GrenadeExplosion::kFuse + 0.1);
    EXPECT_EQ(GameEvents::OfType("explosion").size(), 2u);
    EXPECT_TRUE(zombies[0]->isDead);
    EXPECT_TRUE(zombies[1]->isDead);
    EXPECT_FALSE(zombies[2]->isDead) << "beyond the radius";
    EXPECT_EQ(ZombieFixture::EventsOf(zombies[0], "blast").size(), 1u);
    EXPECT_EQ(ZombieFixture::EventsOf(zombies[1], "blast").size(), 1u);
    EXPECT_EQ(HUDProcessing::fragStat()["frags_grenade"], 2);
    float nearRise = zombies[0]->bodies[kHips]->transform()->position().y;
    float farRise = zombies[1]->bodies[kHips]->transform()->position().y;
    f.Frames(15);
    nearRise = zombies[0]->bodies[kHips]->transform()->position().y - nearRise;
    farRise = zombies[1]->bodies[kHips]->transform()->position().y - farRise;
    EXPECT_GT(nearRise, farRise);
}

}  // namespace
}  // namespace us::test
