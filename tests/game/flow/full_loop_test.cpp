// The whole loop a player goes through: the menu, a zone, a victory, and back to the menu
// with the kills booked, on the real content and the systems of a headless run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Summary.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/menu/SocialPanel.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/menus/LevelChoose.h"
#include "game/menus/LevelStart.h"
#include "game/menus/MainMenu.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/GPGSIds.h"
#include "game/services/PlayGamesController.h"
#include "game/zombies/ZSpawner.h"
#include "platform/prefs/ScopedPreferencesStore.h"
#include "platform/services/Social.h"
#include "tests/game/GameFixture.h"

namespace us {
namespace {

struct FlowFixture : ::testing::Test, test::GameFixture {
    // Registration has to wait for SetUp: constructing the GameFixture base clears the build list
    // and the resources, and content registered earlier would be lost.
    void SetUp() override { content::RegisterAll(); }

    // Runs frames until the active scene is `name`; false after `limit` frames.
    bool RunUntilScene(const std::string& name, int limit = 600) {
        // The scene is checked before each frame, so a scene that is already active costs none.
        // The check after the loop covers a change made by the very last frame.
        for (int i = 0; i < limit; ++i) {
            if (SceneManager::GetActiveScene().name() == name) return true;
            engine.Frame();
        }
        return SceneManager::GetActiveScene().name() == name;
    }

    // The map's panel of zone buttons, shown as the player opens it: the levels panel, then
    // the map's tab.
    LevelStart* MapPanel(const std::string& map) {
        // Works only from the menu and answers null elsewhere, or when no panel belongs to the
        // map. Callers must test the answer before use.
        if (!MainMenu::instance) return nullptr;
        MainMenu::instance->OpenLevelsContainer();
        engine.Frame();
        auto* choose = FindObjectOfType<LevelChoose>();
        if (!choose) return nullptr;
        for (size_t i = 0; i < choose->maps.size(); ++i)
            if (choose->maps[i]->name == map) choose->SelectMap(int(i));
        engine.Frame();
        // The tab is chosen by object name but the panel is found by its mapName, so both have to
        // carry the same map name.
        for (LevelStart* s : FindObjectsOfType<LevelStart>())
            if (s->mapName == map) return s;
        return nullptr;
    }

    // `button` may be a path below the panel, such as "MainmenuPnl/Achievements". The handler is
    // invoked directly, with no pointer or raycast, so this does not prove that a player could
    // reach the button. An ASSERT needs a void function and leaves only this one: the calling test
    // goes on after a failed click.
    static void Click(GameObject* panel, const std::string& button) {
        Transform* t = panel ? panel->transform()->Find(button) : nullptr;
        ASSERT_NE(t, nullptr) << button;
        t->GetComponent<Button>()->onClick.Invoke();
    }
};

TEST_F(FlowFixture, MenuZoneVictoryAndBackBooksTheKills) {
    SceneManager::LoadScene(0);
    engine.RunFrames(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
    ASSERT_TRUE(MainMenu::instance);
    EXPECT_EQ(MainMenu::instance->totalFunds->text, "Available funds:  0 z");
    LevelStart* map1 = MapPanel("map1");
    ASSERT_NE(map1, nullptr);
    // Three zones, none won. Zone 0 can be played at once while zone 2 is still closed, which the
    // end of the test compares against.
    EXPECT_EQ(prefs::kResult.Get("map1"), "0;0;0");
    EXPECT_TRUE(map1->mapsButtons[0]->interactable());
    EXPECT_FALSE(map1->mapsButtons[2]->interactable());

    map1->mapsButtons[0]->onClick.Invoke();
    ASSERT_TRUE(RunUntilScene("map1"));
    engine.RunFrames(2);
    auto* hud = FindObjectOfType<HUDProcessing>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(ZSpawner::zombiesGoal, 12);
    auto summary = app::LevelSummary({"map1", 0, 0, 0});
    EXPECT_EQ(summary["goal"], 12);
    EXPECT_EQ(summary["kills"], 0);
    EXPECT_EQ(summary["health"], 100);
    EXPECT_EQ(summary["state"], "playing");

    // Sets the kill counter straight to the goal of 12 instead of fighting; the next frame is the
    // one that must notice the win.
    HUDProcessing::i_frags_zombies = 12;
    engine.Frame();
    EXPECT_EQ(hud->outcome, HUDProcessing::Outcome::Won);
    // The win only leaves a pending result of 12. Funds, kill total and zone list change once the
    // menu is back, which is why they are checked after the scene switch.
    EXPECT_EQ(prefs::kCurrentLocationResult.Get(), 12);
    ASSERT_TRUE(hud->finishMenu->activeSelf());

    Click(hud->finishMenu.get(), "Main menu");
    ASSERT_TRUE(RunUntilScene("MainMenu"));
    engine.RunFrames(2);
    EXPECT_EQ(prefs::kTotalFunds.Get(), 12);
    EXPECT_EQ(prefs::kTotalFrags.Get(), 12);
    // The kills land in the first place of the list because zone 0 was played, and the pending
    // result is cleared so that another visit to the menu cannot book it twice.
    EXPECT_EQ(prefs::kResult.Get("map1"), "12;0;0");
    EXPECT_EQ(prefs::kCurrentLocationResult.Get(), 0);
    ASSERT_TRUE(MainMenu::instance);
    EXPECT_EQ(MainMenu::instance->totalFunds->text, "Available funds:  12 z");
    EXPECT_EQ(MainMenu::instance->totalFrags->text, "12");
    // Won zone 0 opens zone 2 as well.
    map1 = MapPanel("map1");
    // The panel has to be looked up again: the earlier pointer belonged to the menu that was
    // unloaded when the zone started.
    ASSERT_NE(map1, nullptr);
    EXPECT_TRUE(map1->mapsButtons[2]->interactable());
}

TEST_F(FlowFixture, EveryZoneOfEveryMapStartsWithItsGoalAndObjective) {
    // Severed hands fall through the zombie they came from.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("noCollision"),
                                                 LayerMask::NameToLayer("Water")));
    for (const char* map : {"map_tutor", "map1"}) {
        // Each map starts from the menu because its panel is what tells how many zones there are.
        SceneManager::LoadScene(0);
        ASSERT_TRUE(RunUntilScene("MainMenu"));
        engine.RunFrames(1);
        LevelStart* panel = MapPanel(map);
        ASSERT_NE(panel, nullptr);
        const int zones = int(panel->mapsButtons.size());  // the panel goes with the menu
        for (int zone = 0; zone < zones; ++zone) {
            SCOPED_TRACE(std::string(map) + " zone " + std::to_string(zone));
            // Takes the place of pressing the zone's button, so zones that are still closed get
            // tested as well. The result list and the chosen zone must be in place before the
            // scene loads.
            LevelStart::EnsureResults(map, zones);
            LevelStart::HandOver(map, zone);
            SceneManager::LoadScene(map);
            engine.RunFrames(70);  // past the objective's delay
            auto* hud = FindObjectOfType<HUDProcessing>();
            ASSERT_NE(hud, nullptr);
            EXPECT_GT(ZSpawner::zombiesGoal, 0);
            EXPECT_TRUE(hud->startMenu->activeSelf());
            // The objective must quote the goal the spawner really uses, so the expected text is
            // built from the live counter.
            EXPECT_NE(hud->missionObjectives->text.find("Expected number of zombies: ~ " +
                                                        std::to_string(ZSpawner::zombiesGoal)),
                      std::string::npos);
            // Loading zone after zone must not leave the previous HUD behind.
            EXPECT_EQ(FindObjectsOfType<HUDProcessing>().size(), 1u);
            // The HUD rides on the rig but lies on the screen: a tap in the middle meets the
            // objective, which covers the help of the first level ever until it closes.
            GameObject* tapped = UISystem::Current()->Raycast({Screen::width * 0.5f, Screen::height * 0.5f});
            ASSERT_NE(tapped, nullptr);
            // The hit may be any element inside the objective's panel, so this asks for a
            // descendant and not for the panel itself.
            EXPECT_TRUE(tapped->transform()->IsChildOf(*hud->startMenu->transform())) << tapped->name;
            // Only the first zone of the tutorial opens the help too; it counts as open although
            // the objective lies over it.
            if (zone == 0 && std::string(map) == "map_tutor") {
                EXPECT_TRUE(hud->panels().IsOpen(hud->helpMenu.get()));
            }
        }
    }
}

TEST_F(FlowFixture, MenuShowsTheLocalAchievementsAndBoardAsPanels) {
    // The process id in the name keeps test processes that run side by side from sharing one file.
    auto file = std::filesystem::temp_directory_path() / ("us-games-" + std::to_string(::getpid()) + ".json");
    auto games = std::make_shared<platform::LocalGamesPlatform>(file.string());
    games->SetScreen(content::ShowSocialPanel);
    // Configured before the menu loads, so the scene starts with this platform already in place.
    platform::Social::Configure(games);
    SceneManager::LoadScene(0);
    engine.RunFrames(2);
    PlayGamesController::instance->IncrementAchievement(GPGSIds::achievement_zombie_zone_ruler_1, 1.0);
    GameObject* canvas = GameObject::Find("MenuCanvas");
    ASSERT_NE(canvas, nullptr);
    Click(canvas, "MainmenuPnl/Achievements");
    GameObject* panel = GameObject::Find("SocialPanel");
    ASSERT_NE(panel, nullptr);
    bool listed = false;
    // The panel is searched for the raw achievement id, as that is the text it shows for an entry.
    for (Text* t : panel->GetComponentsInChildren<Text>())
        if (t->text == GPGSIds::achievement_zombie_zone_ruler_1) listed = true;
    EXPECT_TRUE(listed);
    Click(panel->transform()->Find("Panel")->gameObject(), "Close");
    // The panel is looked for only after a frame has passed since the click on Close.
    engine.Frame();
    EXPECT_EQ(GameObject::Find("SocialPanel"), nullptr);
    // The platform is shared by the whole process, so it is put back before its file is removed.
    platform::Social::Reset();
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace us
