#include <gtest/gtest.h>

#include "content/physics/LayerMatrix.h"
#include "content/rig/PlayerRig.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

// A passive player's real rig beside a zombie, walking or, with a leg shot off, crawling,
// under the game's layer matrix: blows land only while "Attack" is on, at most one per the
// player's relax time, and armour then health run out in a known number.
TEST(ZombieAttack, APassivePlayerTakesOneBlowPerRelaxTimeAndDiesAtTheTenth) {
    for (bool crawls : {false, true}) {
        SCOPED_TRACE(crawls ? "crawling" : "walking");
        ZombieFixture f;
        content::SetLayerCollisions();
        content::RegisterPlayerRig();
        GameObject* rig = Resources::Instantiate("Mult_MainPlayerLocal_S", {0, 0, 0}, math::Identity());
        auto* health = rig->GetComponent<AttackHandler>();
        f.Frames(2);
        ZombieManager* zm = f.Zombie({0, 0, 6}, 180);
        f.Frames(2);
        if (crawls)
            for (int i = 0; i < 2; ++i)
                ZombieFixture::Shoot(zm, kLeftLeg, 1000);
        f.Seconds(60);
        EXPECT_EQ(zm->animator->GetCurrentAnimatorStateInfo(0).IsName("Crawl"), crawls);
        auto blows = GameEvents::OfType("damage");
        ASSERT_GE(blows.size(), 2u);
        for (size_t i = 1; i < blows.size(); ++i)
            EXPECT_GE(blows[i].t - blows[i - 1].t, health->attackRelaxingTime) << "blow " << i;
        EXPECT_TRUE(health->isDead);
        size_t fatal = 0;
        while (fatal < blows.size() && blows[fatal].fields["health"].get<float>() > 0)
            ++fatal;
        EXPECT_EQ(fatal + 1, 10u) << "armour 100 and health 100 take ten blows";
        EXPECT_GE(ZombieFixture::Events("zombie_attack"), 1);
        EXPECT_TRUE(zm->isAttacking);
    }
}

TEST(ZombieAttack, AZombieNotAttackingDoesNoHarmByTouch) {
    ZombieFixture f;
    content::RegisterPlayerRig();
    Resources::Instantiate("Mult_MainPlayerLocal_S", {0, 0, 0}, math::Identity());
    f.Frames(2);
    ZombieManager* zm = f.Zombie({0, 0, 1.2f}, 180);
    // Disarmed: it stands in reach, its hands in the player, but its attack is off.
    zm->notOnFire = false;
    f.Seconds(8);
    EXPECT_EQ(ZombieFixture::Events("damage"), 0);
}

}  // namespace
}  // namespace us::test
