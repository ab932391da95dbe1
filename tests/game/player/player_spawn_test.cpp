/*
 * Checks how a PlayerSpawn turns its child points into a player's rig, and how it takes the player
 * back to the menu. SpawnWorld registers a small rig under the resource name and a menu scene that
 * just counts its builds, so the tests run without the game's real content. The rig is there as
 * soon as MakeSpawner returns, and the tests look it up by the name "Test player" without running
 * a frame.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/MeshRenderer.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerSpawn.h"
#include "game/services/AdsManagerAdmob.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

struct SpawnWorld : GameFixture {
    int menuBuilds = 0;
    SpawnWorld() {
        Resources::Register("Mult_MainPlayerLocal_S", [](GameObject& root) {
            root.tag = "Player";
            root.AddComponent<PlayerMovement>();
            GameObject::Create("HUD", root.transform())->AddComponent<HUDProcessing>();
        });
        SceneManager::AddToBuild("menu", [this](Scene&) { ++menuBuilds; });
    }
    PlayerSpawn* MakeSpawner(std::vector<Vec3> points, Vec3 fwd) {
        // The scope lasts until the return, so fwdVector and the points are set before it closes.
        BuildScope scope;
        GameObject* go = GameObject::Create("PlayerSpawn");
        auto* ps = go->AddComponent<PlayerSpawn>();
        ps->fwdVector = fwd;
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* p = GameObject::Create("point" + std::to_string(i), go->transform());
            p->transform()->SetPosition(points[i]);
            // The first point is turned by 90 degrees, the second by 180, and so on. None of the
            // tests' points has a yaw of zero, so a rig that ignored its point's rotation would
            // show.
            p->transform()->SetEulerAngles({0, 90.0f * float(i + 1), 0});
            p->AddComponent<MeshRenderer>();
        }
        return ps;
    }
};

TEST(PlayerSpawn, ASinglePointAlwaysWinsAndTheRigIsWiredUp) {
    for (int seed = 0; seed < 5; ++seed) {
        SpawnWorld w;
        Random::InitState(uint64_t(seed));
        PlayerSpawn* ps = w.MakeSpawner({{4, 0, 7}}, {1, 0, 0});
        GameObject* rig = GameObject::Find("Test player");
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->transform()->position(), Vec3(4, 0, 7));
        EXPECT_NEAR(rig->transform()->eulerAngles().y, 90.0f, 1e-3);
        EXPECT_EQ(rig->GetComponent<PlayerMovement>()->lookForwardVector, Vec3(1, 0, 0));
        EXPECT_EQ(rig->GetComponentInChildren<HUDProcessing>()->playerSpawner.get(), ps);
        EXPECT_FALSE(ps->transform()->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()->enabled());
        EXPECT_EQ(FindObjectsOfType<PlayerMovement>().size(), 1u);
    }
}

TEST(PlayerSpawn, PicksAmongItsPointsAndWithNoneMakesNoPlayer) {
    SpawnWorld w;
    std::set<float> seen;
    // With three equally likely points, the chance that forty picks miss one of them is below one
    // in a million.
    for (int i = 0; i < 40; ++i) {
        PlayerSpawn* ps = w.MakeSpawner({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {0, 0, 1});
        GameObject* rig = GameObject::Find("Test player");
        seen.insert(rig->transform()->position().x);
        // Both go at once, without waiting for a frame, so the next Find cannot return the rig of
        // an earlier round. It also means that the null check after the loop speaks for the empty
        // spawner alone.
        DestroyImmediate(rig);
        DestroyImmediate(ps->gameObject());
    }
    EXPECT_EQ(seen.size(), 3u);
    w.MakeSpawner({}, {0, 0, 1});
    EXPECT_EQ(GameObject::Find("Test player"), nullptr);
}

TEST(PlayerSpawn, ExitStoresTheResultAndLoadsTheMenuAfterThreeScaledSeconds) {
    SpawnWorld w;
    GameObject* ads = GameObject::Create("ads");
    ads->AddComponent<AdsManagerAdmob>();
    // A Ref turns false once its object is destroyed, which a plain pointer could not tell.
    Ref<GameObject> adsRef = ads;
    PlayerSpawn* ps = w.MakeSpawner({{0, 0, 0}}, {0, 0, 1});
    // Half speed before the exit shows that ExitToMainMenu itself puts the scale back to 1.
    Time::timeScale = 0.5f;
    w.engine.Frame();
    double start = Time::time();
    ps->ExitToMainMenu(-1);
    EXPECT_EQ(prefs::kCurrentLocationResult.Get(), -1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    w.store.Reopen();
    EXPECT_EQ(prefs::kCurrentLocationResult.Get(), -1) << "saved, not just set";
    w.engine.RunUntil([&] { return w.menuBuilds > 0; }, 600);
    // The tolerance below is a frame and a half, so anything from about 2.99 to 3.04 seconds
    // passes.
    EXPECT_EQ(w.menuBuilds, 1);
    // Requested at 3 s, loaded one frame later.
    EXPECT_NEAR(Time::time() - start, 3.0 + 1.0 / 60, 1.5 / 60);
    EXPECT_FALSE(adsRef);
}

}  // namespace
}  // namespace us::test
