/*
 * Follows one zombie from life through death to a cleared corpse and checks each stage on the way.
 * The test runs on a single timeline: every wait adds to those before it, so changing one shifts
 * what all later checks see.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "game/zombies/ZSpawner.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

// Empty slots are skipped, and a list without bodies would pass as well, which is why the test
// checks the number of bodies first.
bool AllKinematic(const RagdollControl_Lite& r) {
    for (const auto& rb : r.rgs)
        if (rb && !rb->isKinematic()) return false;
    return true;
}

TEST(ZombieRagdoll, FallsAtDeathThenFreezesSinksAndFreesItsPlace) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    // Set by hand so that the corpse's leaving can be seen as a fall from 1 to 0.
    ZSpawner::zombiesTotalOnScene = 1;
    f.Frames(3);
    RagdollControl_Lite& ragdoll = *zm->ragdollControl;
    // The sixteen body parts and the hidden loose pieces: six limbs and the guts.
    const size_t bodies = 16 + 6 + zm->liver.size();
    ASSERT_EQ(ragdoll.rgs.size(), bodies);
    EXPECT_TRUE(AllKinematic(ragdoll)) << "alive, the animation drives the body";
    // Must be read before the shot, as the fall is measured against the standing height.
    float headBefore = zm->bodies[kHead]->transform()->position().y;

    ZombieFixture::Shoot(zm, kUpTorso, 44);
    ASSERT_TRUE(zm->isDead);
    double died = Time::time();
    f.Frames(3);
    EXPECT_TRUE(ragdoll.dead);
    EXPECT_FALSE(zm->bodies[kHips]->isKinematic()) << "physics takes the body";
    EXPECT_FALSE(ragdoll.animController->enabled());

    f.Seconds(5);
    EXPECT_LT(zm->bodies[kHead]->transform()->position().y, headBefore - 0.8f) << "it has fallen";
    f.Seconds(8.2 + 0.02 * double(bodies));  // frozen after 13 s and a step per body, sinking
    EXPECT_TRUE(AllKinematic(ragdoll));
    Vec3 root = zm->transform()->position();
    EXPECT_LT(root.y, 0);
    EXPECT_EQ(ZSpawner::zombiesTotalOnScene, 1) << "counted until sunk";

    f.Seconds(5);
    EXPECT_EQ(ZSpawner::zombiesTotalOnScene, 0);
    EXPECT_NEAR(zm->transform()->position().y, -1, 1e-3);
    ASSERT_EQ(ZombieFixture::Events("zombie_corpse_cleared"), 1);
    for (Renderer* r : zm->transform()->root()->gameObject()->GetComponentsInChildren<Renderer>(true))
        EXPECT_FALSE(r->enabled()) << r->gameObject()->name << " still drawn under the ground";
    double cleared = f.FirstTime("zombie_corpse_cleared") - died;
    // 13 s of waits, a physics step per body, then 200 steps of sinking at 50 a second.
    const double expected = 13 + 0.02 * double(bodies) + 4;
    EXPECT_GT(cleared, expected - 0.1);
    EXPECT_LT(cleared, expected + 0.3);
    EXPECT_EQ(ZombieFixture::Events("zombie_ragdoll"), 1);
}

}  // namespace
}  // namespace us::test
