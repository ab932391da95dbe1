// The settings window as the player works it: each control reaches what it sets and the
// store, and the keyboard and the pad move a visible focus over the controls.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/level/GameEvents.h"
#include "game/level/MusicPlayer.h"
#include "game/level/PanelNavigator.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

struct SettingsRig : PlayerFixture {
    HUDProcessing* hud = nullptr;
    PanelNavigator* nav = nullptr;
    SettingsRig() : PlayerFixture(false) { Respawn(); }
    void Respawn() {
        if (rig) {
            Destroy(rig);
            engine.Frame();
        }
        AudioSource::ResetGroupVolumes();
        AudioListener::volume = 1;
        Spawn({0, 0, 0});
        hud = rig->GetComponentInChildren<HUDProcessing>();
        nav = hud->settingsMenu->GetComponent<PanelNavigator>();
    }
    void Press(KeyCode key) {
        script().TapKey(key);
        engine.Frame();
    }
    void Pad(KeyCode button) {
        script().PadButton(0, button, true);
        engine.Frame();
        script().PadButton(0, button, false);
        engine.Frame();
    }
    bool Open() const { return hud->panels().OnTop(hud->settingsMenu.get()); }
    std::string Focused() const {
        Selectable* s = nav->FocusedControl();
        return s ? s->gameObject()->name : "none";
    }
    float LastNoted(const std::string& key) const {
        float v = -99;
        for (const GameEvent& e : GameEvents::OfType("setting"))
            if (e.fields["key"] == key) v = e.fields["value"].get<float>();
        return v;
    }
};

struct ControlCase {
    const char* what;
    Ref<Slider> HUDProcessing::*slider;  // or
    Ref<Toggle> HUDProcessing::*toggle;
    float value;  // a toggle's: 1 on, 0 off
    const char* key;
    float stored;
    // What the player now gets, read off the game.
    std::function<float(SettingsRig&)> effect;
    float expected;
};

TEST(HudSettings, EachControlStoresItsKeyAndTakesEffectAtOnce) {
    const std::vector<ControlCase> cases = {
        {"pad look speed", &HUDProcessing::padLookSens, nullptr, 2.5f, "padLookSens", 2.5f,
         [](SettingsRig& f) { return f.zi->padLookSensitivity; }, 2.5f},
        {"field of view", &HUDProcessing::fieldOfView, nullptr, 80, "thirdPersonFov", 80,
         [](SettingsRig& f) { return f.pm->thirdPersonFov; }, 80},
        {"aim toggles", nullptr, &HUDProcessing::aimToggle, 1, "aimToggle", 1,
         [](SettingsRig& f) { return f.pm->aimToggle ? 1.0f : 0.0f; }, 1},
        {"vibration off", nullptr, &HUDProcessing::vibration, 0, "vibration", 0,
         [](SettingsRig& f) { return f.health->vibration ? 1.0f : 0.0f; }, 0},
        {"master at zero silences everything", &HUDProcessing::masterVolume, nullptr, 0, "masterVolume", 0,
         [](SettingsRig&) { return AudioListener::volume; }, 0},
        {"music at zero silences the music", &HUDProcessing::musicVolume, nullptr, 0, "musicVolume", 0,
         [](SettingsRig& f) {
             auto* music = f.hud->GetComponentInChildren<MusicPlayer>();
             return music->musicSource->EffectiveVolume();
         },
         0},
        {"effects at half", &HUDProcessing::effectsVolume, nullptr, 0.5f, "effectsVolume", 0.5f,
         [](SettingsRig&) { return AudioSource::GroupVolume(AudioGroup::Effects); }, 0.5f},
        {"voices at zero silence the hurt voice", &HUDProcessing::voicesVolume, nullptr, 0, "voicesVolume", 0,
         [](SettingsRig& f) { return f.health->hurtSource->EffectiveVolume(); }, 0},
        {"captions on", nullptr, &HUDProcessing::captions, 1, "captions", 1,
         [](SettingsRig&) { return float(prefs::kCaptions.Get()); }, 1},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRig f;
        f.Press(KeyCode::F2);
        ASSERT_TRUE(f.Open());
        if (c.slider)
            (f.hud->*c.slider)->SetValue(c.value);
        else
            (f.hud->*c.toggle)->SetIsOn(c.value > 0);
        EXPECT_FLOAT_EQ(PreferencesStore::GetFloat(c.key, -1) >= 0 ? PreferencesStore::GetFloat(c.key, -1)
                                                                   : float(PreferencesStore::GetInt(c.key, -1)),
                        c.stored);
        EXPECT_FLOAT_EQ(c.effect(f), c.expected);
        EXPECT_FLOAT_EQ(f.LastNoted(c.key), c.stored);

        // The next rig starts with it, and its window shows it.
        f.Respawn();
        f.Press(KeyCode::F2);
        EXPECT_FLOAT_EQ(c.effect(f), c.expected);
        if (c.slider) {
            EXPECT_FLOAT_EQ((f.hud->*c.slider)->value(), c.value);
        } else {
            EXPECT_EQ((f.hud->*c.toggle)->isOn(), c.value > 0);
        }
        AudioListener::volume = 1;
    }
}

TEST(HudSettings, DefaultsPutEveryControlBackAndThePlayerWithThem) {
    SettingsRig f;
    f.Press(KeyCode::F2);
    f.hud->fieldOfView->SetValue(85);
    f.hud->aimToggle->SetIsOn(true);
    f.hud->masterVolume->SetValue(0.3f);
    f.hud->captions->SetIsOn(true);
    for (Button* b : f.hud->settingsMenu->GetComponentsInChildren<Button>())
        if (b->gameObject()->name == "Defaults") b->onClick.Invoke();
    EXPECT_FLOAT_EQ(f.pm->thirdPersonFov, 60);
    EXPECT_FALSE(f.pm->aimToggle);
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    EXPECT_EQ(prefs::kCaptions.Get(), 0);
    EXPECT_FLOAT_EQ(f.hud->fieldOfView->value(), 60);
    EXPECT_FALSE(f.hud->captions->isOn());
}

TEST(HudSettings, KeysAndThePadMoveAVisibleFocusAndChangeWhatItIsOn) {
    SettingsRig f;
    f.Press(KeyCode::F2);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.Focused(), "sensX") << "the window opens on its first control";
    RectTransform* frame = f.nav->focusFrame.get();
    ASSERT_TRUE(frame->gameObject()->activeInHierarchy());
    auto frameOn = [&](const char* name) {
        // The frame covers the focused control's row.
        RectTransform* row = f.nav->items[size_t(f.nav->focused())].row.get();
        EXPECT_EQ(row->gameObject()->name, name);
        EXPECT_EQ(frame->anchoredPosition(), row->anchoredPosition());
        EXPECT_GT(frame->sizeDelta().x, row->sizeDelta().x);
    };
    frameOn("sensX");

    f.Press(KeyCode::RightArrow);
    EXPECT_NEAR(f.hud->sensX->value(), 2 + 7.8f / 20, 1e-4) << "a twentieth of the range";
    EXPECT_NEAR(f.pm->sensitivityX, 2 + 7.8f / 20, 1e-4);
    f.Press(KeyCode::Tab);
    f.Press(KeyCode::DownArrow);
    EXPECT_EQ(f.Focused(), "invertY");
    frameOn("invertY");
    f.Press(KeyCode::Return);
    EXPECT_TRUE(f.hud->invertY->isOn());
    EXPECT_FLOAT_EQ(f.pm->invertY, 1);
    f.script().PressKey(KeyCode::LeftShift);
    f.Press(KeyCode::Tab);
    f.script().ReleaseKey(KeyCode::LeftShift);
    f.engine.Frame();
    EXPECT_EQ(f.Focused(), "sensY") << "Shift+Tab goes back";

    // The pad: up from the first control wraps to the last, the defaults button.
    f.Pad(KeyCode::JoystickButton11);
    f.Pad(KeyCode::JoystickButton11);
    EXPECT_EQ(f.Focused(), "Defaults");
    f.Pad(KeyCode::JoystickButton0);
    EXPECT_FALSE(f.hud->invertY->isOn()) << "A pressed the defaults button";
    f.Pad(KeyCode::JoystickButton12);
    EXPECT_EQ(f.Focused(), "sensX") << "down from the last wraps to the first";
    for (int i = 0; i < 30; ++i)
        f.Pad(KeyCode::JoystickButton13);
    EXPECT_FLOAT_EQ(f.hud->sensX->value(), 0.2f) << "the d-pad's left stops at the end";

    f.Pad(KeyCode::JoystickButton1);
    EXPECT_FALSE(f.Open()) << "B closes the window";
    EXPECT_FALSE(GunShootingBase::ShootForbidden()) << "and gives the guns back";
    f.Press(KeyCode::F2);
    EXPECT_EQ(f.Focused(), "sensX") << "the focus is where it was left";
    f.Press(KeyCode::Escape);
    EXPECT_FALSE(f.Open()) << "Esc closes the window";
    EXPECT_FALSE(f.hud->pause) << "without pausing";
    f.Press(KeyCode::Escape);
    EXPECT_TRUE(f.hud->pause) << "the next Esc pauses";
}

}  // namespace
}  // namespace us::test
