/*
 * Builds a small level with three zones, a sun and a street lamp for each case, and checks what
 * LevelManager makes of the stored menu choice in its first frame. The preferences are set before
 * the engine exists and the manager's fields before that frame runs, because the outcome is read
 * right after it. The chosen zone number decides which zone stays active, the shadow preference
 * sets the sun's shadows, and the night flag reaches the lamp through LighterEnable's static flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Light.h"
#include "game/data/PrefKeys.h"
#include "game/level/LighterEnable.h"
#include "game/menus/LevelManager.h"
#include "platform/prefs/ScopedPreferencesStore.h"
#include "platform/services/Analytics.h"

namespace us {
namespace {

TEST(LevelManager, ShowsOnlyTheChosenZoneAndSetsNightAndShadows) {
    struct Case {
        std::optional<int> locationNum;  // none: a level started outside the menu
        bool night;
        int shadows;
        std::vector<bool> shown;
        // Counts the reported zone choices. Number 7 is reported although no zone matches it,
        // while a level without a stored number reports nothing.
        int zoneEvents;
    } cases[] = {
        {1, false, 0, {false, true, false}, 1},
        {0, true, 1, {true, false, false}, 1},
        {std::nullopt, false, 1, {false, false, false}, 0},
        {7, false, 0, {false, false, false}, 1},  // past the zones: none shown, nothing breaks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locationNum ? *c.locationNum : -1);
        ScopedPreferencesStore store;
        auto analytics = std::make_shared<platform::RecordingAnalytics>();
        // The backend is shared by the whole program, so each case installs its own recorder and
        // takes it out again at the end; counts would otherwise run on from case to case.
        platform::Analytics::SetBackend(analytics);
        if (c.locationNum) prefs::kLocationNum.Set(*c.locationNum);
        prefs::kRTShadows.Set(c.shadows);
        Engine engine;
        Light* sun = nullptr;
        Light* lamp = nullptr;
        LevelManager* manager = nullptr;
        {
            BuildScope scope;
            sun = GameObject::Create("Sun")->AddComponent<Light>();
            manager = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
            for (int i = 0; i < 3; ++i)
                manager->zones.emplace_back(GameObject::Create("Zone" + std::to_string(i)));
            manager->isNight = c.night;
            manager->theSun = sun;
            GameObject* street = GameObject::Create("StreetLamp");
            lamp = street->AddComponent<Light>();
            // The lamp's light sits on the same object as this component, and the check below
            // expects it to be on just when the level is a night one.
            street->AddComponent<LighterEnable>();
        }
        engine.Frame();
        std::vector<bool> shown;
        for (const auto& z : manager->zones)
            shown.push_back(z->activeSelf());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(analytics->Count("Gameplay_Zones"), c.zoneEvents);
        EXPECT_EQ(LighterEnable::isEnabled, c.night);
        EXPECT_EQ(lamp->enabled(), c.night) << "night lamps follow the level's flag";
        EXPECT_EQ(sun->shadows, c.shadows > 0 ? LightShadows::Hard : LightShadows::None);
        platform::Analytics::SetBackend(nullptr);
    }
}

}  // namespace
}  // namespace us
