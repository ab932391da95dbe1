// The main menu's Settings and the level's settings window as one set of settings: the same
// rows under the same keys, and what is changed in one is what the other shows when opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/level/PlayerSettings.h"
#include "game/menus/LevelStart.h"
#include "game/menus/MainMenu.h"
#include "game/player/PlayerMovement.h"
#include "game/services/AdsManagerAdmob.h"
#include "tests/game/GameFixture.h"

namespace us {
namespace {

// Runs the real scenes headless, going from the menu to a level and back within one engine and one
// store. The two Open helpers load a scene and leave its settings window open; Key and FocusInMenu
// then work it as a player at the keyboard would. The preferences carry a change from one window
// to the other, since each scene has its own controls.
struct Windows : ::testing::Test, test::GameFixture {
    void SetUp() override {
        content::RegisterAll();
        prefs::kFirstTimeLaunch.Set(1);  // no help over the level's first panel
    }
    // Looks at the scene before each frame, so it runs no frame if the scene is already active,
    // and gives up after `limit` frames, so that a failed load ends in a failed check and not in a
    // hang.
    bool RunUntilScene(const std::string& name, int limit = 600) {
        for (int i = 0; i < limit && SceneManager::GetActiveScene().name() != name; ++i)
            engine.Frame();
        return SceneManager::GetActiveScene().name() == name;
    }
    // The menu past its launch flow, on its Settings.
    MainMenu& OpenMenuSettings() {
        SceneManager::LoadScene(0);
        EXPECT_TRUE(RunUntilScene("MainMenu"));
        engine.RunFrames(2);
        // The settings are opened after the ads manager reports its launch as done. Its instance
        // may not exist yet, hence the null check.
        engine.RunUntil([] { return AdsManagerAdmob::Instance && AdsManagerAdmob::Instance->LaunchDone(); }, 200);
        MainMenu::instance->OpenSettings();
        engine.RunFrames(2);
        return *MainMenu::instance;
    }
    // The first zone of map1 with its settings window opened by F2 once the objective is read.
    HUDProcessing& OpenLevelSettings() {
        // Gives map1 a result list of three zones before the level is handed zone 0.
        LevelStart::EnsureResults("map1", 3);
        LevelStart::HandOver("map1", 0);
        SceneManager::LoadScene("map1");
        EXPECT_TRUE(RunUntilScene("map1"));
        // A little over one second at 60 frames per second, for the level to bring up its
        // objective.
        engine.RunFrames(70);
        auto* hud = FindObjectOfType<HUDProcessing>();
        // The objective panel is closed first, and a frame is run, so that F2 then opens the
        // settings on top.
        hud->CloseObjectives();
        engine.Frame();
        Key(KeyCode::F2);
        EXPECT_TRUE(hud->panels().OnTop(hud->settingsMenu.get()));
        return *hud;
    }
    // Two frames follow each tap, so that repeated taps are handled one at a time.
    void Key(KeyCode k, int times = 1) {
        for (int i = 0; i < times; ++i) {
            script().TapKey(k);
            engine.RunFrames(2);
        }
    }
    // Tabs through the menu's panel until `name` has the focus.
    void FocusInMenu(const char* name) {
        auto* nav = FindObjectOfType<FocusNavigator>();
        for (int i = 0; i < 60; ++i) {
            // Tested before each Tab, so a control that already has the focus needs no key. The
            // focus must also be showing, not just set.
            if (nav->focused() && nav->focused()->gameObject()->name == name && nav->focusShown()) return;
            Key(KeyCode::Tab);
        }
        ADD_FAILURE() << name << " is never reached by Tab";
    }
    static std::vector<std::string> Names(const SettingsControls& rows) {
        std::vector<std::string> out;
        // A row without a setting is listed as "?", which makes the comparison fail instead of
        // following a null pointer.
        for (const auto& c : rows.controls)
            out.push_back(c.setting ? c.setting->name : "?");
        return out;
    }
};

TEST_F(Windows, BothListEverySettingAndTheMenuReachesEachByKeys) {
    std::vector<std::string> all;
    for (const PlayerSettings::Setting& s : PlayerSettings::All())
        all.push_back(s.name);
    MainMenu& menu = OpenMenuSettings();
    // Compares whole vectors, so a missing, extra, repeated or reordered row fails.
    EXPECT_EQ(Names(menu.playerSettings), all);
    auto* nav = FindObjectOfType<FocusNavigator>();
    const std::vector<Selectable*> reachable = nav->Reachable();
    for (const std::string& name : all) {
        Selectable* control = menu.playerSettings.ControlOf(name);
        ASSERT_NE(control, nullptr) << name;
        // The control must belong to the settings window itself, and the check below it asks that
        // the keyboard can reach it.
        EXPECT_TRUE(control->transform()->IsChildOf(*menu.SettingsWindow->transform())) << name;
        EXPECT_NE(std::find(reachable.begin(), reachable.end(), control), reachable.end()) << name;
    }
    // Opened after the menu's checks, because this leaves the menu's scene, to which `menu` and
    // its controls belong.
    HUDProcessing& hud = OpenLevelSettings();
    EXPECT_EQ(Names(hud.settingsRows), all);
    EXPECT_EQ(hud.sensX.get(), hud.settingsRows.SliderOf("sensX")) << "the named fields are the rows' controls";
    EXPECT_EQ(hud.captions.get(), hud.settingsRows.ToggleOf("captions"));
}

TEST_F(Windows, AChangeInOneWindowIsWhatTheOtherShowsWhenOpened) {
    MainMenu& menu = OpenMenuSettings();
    Slider* music = menu.playerSettings.SliderOf("musicVolume");
    FocusInMenu("musicVolume");
    // Each press moves the slider by a twentieth of its range: six presses of 0.05 take the volume
    // from 1 to 0.7.
    Key(KeyCode::LeftArrow, 6);
    EXPECT_NEAR(music->value(), 0.7f, 1e-4);
    EXPECT_NEAR(prefs::kMusicVolume.Get(), 0.7f, 1e-4);
    EXPECT_NEAR(AudioSource::GroupVolume(AudioGroup::Music), 0.7f, 1e-4) << "heard at once in the menu";
    FocusInMenu("sensX");
    Key(KeyCode::RightArrow, 4);
    // The slider runs from 0.2 to 8, so a step is 7.8 / 20 = 0.39. Four steps from the default 2
    // give 3.56, shown rounded as 3.6.
    const float look = 2 + 4 * 7.8f / 20;
    EXPECT_NEAR(prefs::kSensX.Get(), look, 1e-4);
    EXPECT_EQ(menu.playerSettings.Find("sensX")->shows->text, "3.6");
    FocusInMenu("invertY");
    Key(KeyCode::Return);
    // The toggle is stored as a number, -1 for off and 1 for on.
    EXPECT_FLOAT_EQ(prefs::kInvertY.Get(), 1);

    HUDProcessing& hud = OpenLevelSettings();
    // These controls were built by the level, so they can know the menu's changes only through
    // what was stored.
    EXPECT_NEAR(hud.musicVolume->value(), 0.7f, 1e-4);
    EXPECT_NEAR(hud.sensX->value(), look, 1e-4);
    EXPECT_TRUE(hud.invertY->isOn());
    auto* pm = FindObjectOfType<PlayerMovement>();
    EXPECT_NEAR(pm->sensitivityX, look, 1e-4) << "the player took it at the level's start";
    EXPECT_FLOAT_EQ(pm->invertY, 1);
    EXPECT_NEAR(AudioSource::GroupVolume(AudioGroup::Music), 0.7f, 1e-4);

    // And back: changed in the level, shown by the menu.
    hud.effectsVolume->SetValue(0.25f);
    hud.cameraDistance->SetValue(5);
    hud.captions->SetIsOn(true);
    hud.loadMainMenu();  // as leaving by the pause panel ends
    ASSERT_TRUE(RunUntilScene("MainMenu"));
    // Fetches the menu anew: the scene was loaded again, so the earlier `menu` reference must not
    // be used.
    MainMenu& again = OpenMenuSettings();
    EXPECT_FLOAT_EQ(again.playerSettings.SliderOf("effectsVolume")->value(), 0.25f);
    EXPECT_FLOAT_EQ(again.playerSettings.SliderOf("cameraDistance")->value(), 5);
    EXPECT_TRUE(again.playerSettings.ToggleOf("captions")->isOn());
    EXPECT_NEAR(again.playerSettings.SliderOf("musicVolume")->value(), 0.7f, 1e-4);
    EXPECT_EQ(again.playerSettings.Find("effectsVolume")->shows->text, "25%");

    // The menu's defaults put the rows back, but leave the gore as chosen, as the level's do.
    prefs::kBloodAndGore.Set(2);
    // The preference was set directly, behind the row's back, so the window is opened again to
    // read it. A stored 2 shows as "Off".
    again.OpenSettings();
    EXPECT_EQ(again.playerSettings.Find("bloodAndGore")->shows->text, "Off");
    // Finds the button by its object's name and invokes its click handler directly. If no button
    // had that name, the effects volume would still be 0.25 and the next check would fail.
    for (Button* b : again.SettingsWindow->GetComponentsInChildren<Button>())
        if (b->gameObject()->name == "PlayerDefaults") b->onClick.Invoke();
    EXPECT_FLOAT_EQ(again.playerSettings.SliderOf("effectsVolume")->value(), 1);
    EXPECT_FLOAT_EQ(prefs::kSensX.Get(), 2);
    EXPECT_FLOAT_EQ(prefs::kInvertY.Get(), -1);
    // The defaults must reach the audio groups too, not just the stored values and the sliders.
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Music), 1);
    EXPECT_EQ(prefs::kBloodAndGore.Get(), 2);
}

}  // namespace
}  // namespace us
