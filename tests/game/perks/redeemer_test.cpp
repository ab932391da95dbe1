// The redeemer and the air strike: what flies, when the blast comes, whom it kills, and that
// their objects clear themselves away.
#include <gtest/gtest.h>

#include "content/rig/PerkPanel.h"
#include "content/rig/Weapons.h"
#include "content/zombies/ZombieTemplates.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/level/CameraSFXProcessor.h"
#include "game/level/GameEvents.h"
#include "game/zombies/ZombieManager.h"
#include "tests/game/perks/PerkFixture.h"

namespace us::test {
namespace {

struct Redeeming : PerkFixture {
    // The base fixtures are built before this body runs, so the scene is standing when the
    // navigation mesh is made. The templates are registered here because Zombie asks for one by
    // name.
    Redeeming() {
        content::RegisterZombieTemplates();
        NavigationSystem::Current()->Build();
    }
    ZombieManager* Zombie(Vec3 at) {
        GameObject* z = Resources::Instantiate("ZMan_mult_mob", at, math::Identity());
        return z ? z->GetComponent<ZombieManager>() : nullptr;
    }
    // Leaves out objects already marked for destruction, which can still be in the list although
    // the game is done with them.
    static int Named(const std::string& name) {
        int n = 0;
        for (GameObject* go : detail::AllObjects())
            n += go->name == name && !go->DestroyRequested();
        return n;
    }
};

TEST(Redeemer, KillsEveryLivingZombieInItsWindowAndSparesTheOnesThatComeLater) {
    Redeeming f;
    std::vector<Ref<ZombieManager>> zombies;
    // The three stand 12, 30 and about 49.5 from the origin, so the blast has to reach near and
    // far alike.
    for (Vec3 at : {Vec3(12, 0, 0), Vec3(0, 0, 30), Vec3(-35, 0, -35)})
        zombies.emplace_back(f.Zombie(at));
    f.Charge();
    f.TogglePanel();
    f.Click(PerksProcessor::kRedeemer);
    // The camera's fly-by may already have taken the request.
    EXPECT_TRUE(CameraSFXProcessor::sfxTrig || !GameEvents::OfType("flyby").empty())
        << "the camera is asked to watch";
    const Vec3 aim = f.pm->aimTarget->transform()->position();
    // The missile is sent to a point one unit above the aim target.
    EXPECT_LT(glm::length(PerksProcessor::redeemerPos - (aim + Vec3(0, 1, 0))), 0.01f);
    EXPECT_EQ(f.Named(content::kRedeemerRocket), 1);

    // The blast comes 1.5 s after the launch; the zombies live until then.
    bool sawWindow = false;
    // The window is open so briefly that it has to be looked for on every frame and remembered.
    // From the frame it is first seen the zombies may die, so the check that they live stops
    // there.
    for (int i = 0; i < 110; ++i) {
        f.engine.Frame();
        sawWindow |= ZombieManager::redeemed;
        if (sawWindow) continue;
        for (auto& z : zombies)
            ASSERT_FALSE(z->isDead) << "dead before the blast, frame " << i;
    }
    EXPECT_TRUE(sawWindow);
    EXPECT_FALSE(ZombieManager::redeemed) << "the window is a frame and a physics step";
    for (auto& z : zombies)
        EXPECT_TRUE(z->isDead);
    EXPECT_EQ(f.Events("zombie_death"), 3);
    // Counts the firing and not the three kills.
    EXPECT_EQ(HUDProcessing::fragStat()["redeemer"], 1);
    EXPECT_EQ(f.Named(content::kRedeemerBlast), 1);

    // Created after the window has shut, while the blast object is still in the scene.
    Ref<ZombieManager> late(f.Zombie({20, 0, 20}));
    f.Seconds(6);  // the blast's effect lasts 6 s
    EXPECT_FALSE(late->isDead);
    EXPECT_EQ(f.Named(content::kRedeemerRocket), 0) << "the missile is cleared";
    EXPECT_EQ(f.Named(content::kRedeemerBlast), 0) << "the blast is cleared";
}

TEST(AirStrike, DropsTheClusterBombAboveThePlayerAfterTheCamerasTurn) {
    PerkFixture f;
    f.Charge();
    f.TogglePanel();
    const Vec3 feet = f.Feet();
    f.Click(PerksProcessor::kAirstrike);
    EXPECT_TRUE(CameraSFXProcessor::sfxTrig || !GameEvents::OfType("flyby").empty());
    // Unlike the redeemer, the air strike goes by the player's own position and not by the aim
    // target.
    EXPECT_LT(glm::length(PerksProcessor::redeemerPos - feet), 0.05f);
    auto bombs = [] {
        int n = 0;
        for (GameObject* go : detail::AllObjects())
            n += go->name == content::kAirStrikeTemplate;
        return n;
    };
    // No bomb after 1.4 s and one after 1.6 s, which pins the drop between the two.
    f.Seconds(1.4);
    EXPECT_EQ(bombs(), 0);
    f.Seconds(0.2);
    EXPECT_EQ(bombs(), 1);
    EXPECT_EQ(HUDProcessing::fragStat()["airstrikes"], 1);
}

}  // namespace
}  // namespace us::test
