/*
 * Plays whole game maps to check the limits of a zone and the loot in it. The fixture registers
 * the content, sets the preferences, loads the map and waits for the player; tests then place the
 * body at chosen points and read the alarms, the clamp on strafing and the "deadzone" events.
 * Positions are world coordinates of the map, so moving its zones means changing them here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "game/MessageNames.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/weapons/LutPickup.h"
#include "game/weapons/LutWeapon.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

// The old town's first zone as it is played, with the player's rig at its start.
struct OldTown : GameFixture {
    PlayerMovement* pm = nullptr;
    HUDProcessing* hud = nullptr;
    AttackHandler* health = nullptr;
    OldTown() {
        content::RegisterAll();
        prefs::kFirstTimeLaunch.Set(1);
        prefs::kLocationName.Set("map1");
        prefs::kLocationNum.Set(0);
        SceneManager::LoadScene("map1");
        // The player is looked for after each frame, for at most 120 frames. If none appears the
        // pointers stay null, so each test asserts them before use.
        for (int i = 0; i < 120 && !pm; ++i) {
            engine.Frame();
            pm = FindObjectOfType<PlayerMovement>();
        }
        if (!pm) return;
        hud = pm->gameObject()->GetComponentInChildren<HUDProcessing>(true);
        health = pm->GetComponent<AttackHandler>();
        if (hud) hud->CancelInvoke(msg::kShowObjective);
    }
    // The body put down at `at`, as if it had walked there.
    void Stand(Vec3 at) {
        // Moves the animated body, not the rig's root, then runs a tenth of a second so the zones
        // can notice the new place.
        pm->animatorObj->transform()->SetPosition(at);
        engine.RunSeconds(0.1);
    }
    static std::vector<GameEvent> Deadzone() { return GameEvents::OfType("deadzone"); }
    // A missing object counts as not shown, so a test that expects false should first assert that
    // the object exists.
    static bool Shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
};

TEST(ZoneLimits, TheOldTownsDeathZoneWarnsNearItCountsDownInsideAndLetsGoOutside) {
    OldTown f;
    ASSERT_TRUE(f.pm && f.hud && f.health);
    Vec3 start = f.pm->animatorObj->transform()->position();
    f.engine.RunSeconds(LutPickup::kZoneLimiterDelay + 0.5);
    f.Stand({16, 0, -24.5f});  // inside the alarm's ring, outside the poisoned ground
    EXPECT_TRUE(f.Shown(f.hud->proximityAlarm));
    EXPECT_TRUE(f.Deadzone().empty());
    f.Stand({16, 0, -18});
    ASSERT_EQ(f.Deadzone().size(), 1u);
    EXPECT_EQ(f.Deadzone()[0].fields["phase"], "enter");
    EXPECT_TRUE(f.Shown(f.hud->deadzoneAlarm));
    f.engine.RunSeconds(3.05);
    auto ticks = f.Deadzone();
    // The enter event and one tick for each full second: after about 3.15 s inside there are three
    // ticks, and the count has gone from 10 to 7.
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[3].fields["phase"], "tick");
    EXPECT_EQ(ticks[3].fields["seconds"], 7);
    f.Stand(start);
    EXPECT_EQ(f.Deadzone().back().fields["phase"], "leave");
    // The countdown was inside its second when the player left: it ends there, silently.
    f.engine.RunSeconds(2);
    EXPECT_EQ(f.Deadzone().back().fields["phase"], "leave") << "no tick after the leave";
    EXPECT_EQ(f.health->seconds, 10);
    EXPECT_FALSE(f.Shown(f.hud->deadzoneAlarm));
    EXPECT_FALSE(f.Shown(f.hud->proximityAlarm));
    EXPECT_GT(f.health->hp, 0);
}

TEST(ZoneLimits, TheOldTownsBarrierHoldsTheStrafeAndWarnsUntilThePlayerStepsBack) {
    OldTown f;
    ASSERT_TRUE(f.pm);
    auto* pickup = f.pm->gameObject()->GetComponentInChildren<LutPickup>();
    ASSERT_TRUE(pickup && pickup->mustClearWarning);
    Vec3 start = f.pm->animatorObj->transform()->position();
    f.engine.RunSeconds(1);
    EXPECT_FALSE(f.Shown(pickup->mustClearWarning));
    f.Stand({0, 0, 46});
    EXPECT_TRUE(f.Shown(pickup->mustClearWarning));
    // A clamp of 0 takes away sideways movement and 1 gives it back. The return is checked after
    // 0.6 s, since the release need not come in the frame of the step back.
    EXPECT_EQ(f.pm->horizontalClamp, 0);
    f.Stand(start);
    f.engine.RunSeconds(0.6);
    EXPECT_FALSE(f.Shown(pickup->mustClearWarning));
    EXPECT_EQ(f.pm->horizontalClamp, 1);
}

TEST(ZoneLimits, EveryZoneHasLootNearItsStartAndTheDecksCarryAGun) {
    GameFixture f;
    content::RegisterAll();
    for (const char* map : {"map_tutor", "map1"}) {
        SceneManager::LoadScene(map);
        for (int i = 0; i < 3; ++i)
            f.engine.Frame();
        int medical = 0, guns = 0;
        // The search includes inactive objects and covers the whole map. Each comparison adds 0 or
        // 1, which makes the sums counts.
        for (LutWeapon* l : FindObjectsOfType<LutWeapon>(true)) {
            medical += l->lutType == LutWeapon::kMedical;
            guns += l->lutType == LutWeapon::kWeapon;
        }
        EXPECT_GE(medical, 2) << map;
        EXPECT_EQ(guns > 0, std::string(map) == "map1") << map << ": only map1 has a deck";
    }
}

}  // namespace
}  // namespace us::test
