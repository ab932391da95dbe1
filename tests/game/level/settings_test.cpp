// The settings window as the player works it: each control reaches what it sets and the
// store, and the keyboard and the pad move a visible focus over the controls.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/level/ControlsList.h"
#include "game/level/GameEvents.h"
#include "game/level/MusicPlayer.h"
#include "engine/ui/FocusNavigator.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

// Works the settings window on a full player rig, by keys, pad buttons and mouse or by setting a
// control directly, and reads the outcome from the player's components, the preferences and the
// recorded "setting" events. SettingsRig holds the current HUD and the window's focus navigator,
// and Respawn replaces the whole rig, which is how a test sees whether a stored value carries over
// to the next one. The input helpers run frames themselves, so a test can check the result right
// after the call. Volumes and preferences live outside the rig and outlast a respawn.
struct SettingsRig : PlayerFixture {
    HUDProcessing* hud = nullptr;
    FocusNavigator* nav = nullptr;
    SettingsRig() : PlayerFixture(false) { Respawn(); }
    // Also does the first spawn, from the constructor; the destroy step is skipped when there is
    // no rig yet.
    void Respawn() {
        if (rig) {
            Destroy(rig);
            // The frame lets the old rig go before the new one is spawned.
            engine.Frame();
        }
        // The volumes are global and would outlive the old rig. Putting them back to full means
        // that a lowered volume seen after a respawn was read from the store, not left over.
        AudioSource::ResetGroupVolumes();
        AudioListener::volume = 1;
        Spawn({0, 0, 0});
        // Both pointers lead into the rig just spawned, so a copy taken before a Respawn must not
        // be used after it.
        hud = rig->GetComponentInChildren<HUDProcessing>();
        nav = hud->settingsMenu->GetComponent<FocusNavigator>();
    }
    void Press(KeyCode key) {
        script().TapKey(key);
        engine.Frame();
    }
    // Takes two frames, one with the button down and one with it up, so that pressing the same
    // button again counts as a new press. The repeated d-pad presses below rely on this.
    void Pad(KeyCode button) {
        script().PadButton(0, button, true);
        engine.Frame();
        script().PadButton(0, button, false);
        engine.Frame();
    }
    // Asks for the top panel, so a window that is open but covered by another panel counts as not
    // open here.
    bool Open() const { return hud->panels().OnTop(hud->settingsMenu.get()); }
    // A press of the left mouse button in the middle of `what`.
    void Click(Component& what) {
        Vec2 at = what.GetComponent<RectTransform>()->WorldBox().center();
        // The release is scripted to come after the press, and the three frames that follow give
        // both time to be handled.
        script().MoveMouse(at).PressMouse(0).After(1).ReleaseMouse(0);
        Frames(3);
    }
    std::string Focused() const {
        Selectable* s = nav->focused();
        return s ? s->gameObject()->name : "none";
    }
    // The value of the latest "setting" event for this key, since later events overwrite earlier
    // ones in the loop.
    float LastNoted(const std::string& key) const {
        // Outside the values the cases store, so a setting that was not recorded fails the
        // comparison instead of passing for a 0.
        float v = -99;
        for (const GameEvent& e : GameEvents::OfType("setting"))
            if (e.fields["key"] == key) v = e.fields["value"].get<float>();
        return v;
    }
};

struct ControlCase {
    const char* what;
    // One of the two member pointers is set and the other is null. Being pointers to members, they
    // let the table be written before any rig exists; the test applies them to the HUD of the
    // moment, before and after the respawn.
    Ref<Slider> HUDProcessing::*slider;  // or
    Ref<Toggle> HUDProcessing::*toggle;
    float value;  // a toggle's: 1 on, 0 off
    const char* key;
    // What both the preference and the recorded event must hold, compared as a float even where
    // the store keeps an integer.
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
        {"camera distance", &HUDProcessing::cameraDistance, nullptr, 5, "cameraDistance", 5,
         [](SettingsRig& f) {
             f.Frames(200);  // the camera glides there
             // The holder sits behind the player on the negative z axis, so a local z of -5 is a
             // distance of 5.
             return -f.pm->cameraHolder->transform()->localPosition().z;
         },
         5},
        {"aim toggles", nullptr, &HUDProcessing::aimToggle, 1, "aimToggle", 1,
         [](SettingsRig& f) { return f.pm->aimToggle ? 1.0f : 0.0f; }, 1},
        {"vibration off", nullptr, &HUDProcessing::vibration, 0, "vibration", 0,
         [](SettingsRig& f) { return f.health->vibration ? 1.0f : 0.0f; }, 0},
        {"master at zero silences everything", &HUDProcessing::masterVolume, nullptr, 0, "masterVolume", 0,
         [](SettingsRig&) { return AudioListener::volume; }, 0},
        {"music at zero silences the music", &HUDProcessing::musicVolume, nullptr, 0, "musicVolume", 0,
         [](SettingsRig& f) {
             // Read from the music source itself, so the test covers the slider's whole way to
             // what is heard and not just the group's setting.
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
        // A row does not say whether its key is kept as a float or an integer. GetFloat is asked
        // first, and a negative answer passes the question on to GetInt; a key missing from both
        // gives -1 and fails. This holds as long as no row stores a negative value.
        EXPECT_FLOAT_EQ(PreferencesStore::GetFloat(c.key, -1) >= 0 ? PreferencesStore::GetFloat(c.key, -1)
                                                                   : float(PreferencesStore::GetInt(c.key, -1)),
                        c.stored);
        EXPECT_FLOAT_EQ(c.effect(f), c.expected);
        EXPECT_FLOAT_EQ(f.LastNoted(c.key), c.stored);

        // The next rig starts with it, and its window shows it.
        f.Respawn();
        // The window is opened again on the new rig, so that its controls are compared as the
        // player would see them.
        f.Press(KeyCode::F2);
        EXPECT_FLOAT_EQ(c.effect(f), c.expected);
        if (c.slider) {
            EXPECT_FLOAT_EQ((f.hud->*c.slider)->value(), c.value);
        } else {
            EXPECT_EQ((f.hud->*c.toggle)->isOn(), c.value > 0);
        }
        // The listener's volume is global: after the master volume row it stands at 0 and would
        // leave later tests muted.
        AudioListener::volume = 1;
    }
}

TEST(HudSettings, DefaultsPutEveryControlBackAndThePlayerWithThem) {
    SettingsRig f;
    f.Press(KeyCode::F2);
    // The controls are first moved away from their defaults; a control left alone would pass the
    // checks below even if the button did nothing.
    f.hud->fieldOfView->SetValue(85);
    f.hud->aimToggle->SetIsOn(true);
    f.hud->masterVolume->SetValue(0.3f);
    f.hud->captions->SetIsOn(true);
    f.hud->cameraDistance->SetValue(6);
    // The button is found by its object's name and its handler is invoked directly, with no
    // pointer involved. If no button had that name, nothing would be invoked and the checks below
    // would fail.
    for (Button* b : f.hud->settingsMenu->GetComponentsInChildren<Button>())
        if (b->gameObject()->name == "Defaults") b->onClick.Invoke();
    EXPECT_FLOAT_EQ(f.pm->thirdPersonFov, 60);
    EXPECT_FALSE(f.pm->aimToggle);
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    EXPECT_EQ(prefs::kCaptions.Get(), 0);
    // The controls must go back as well as the game, or the window would show values that are not
    // in force.
    EXPECT_FLOAT_EQ(f.hud->fieldOfView->value(), 60);
    EXPECT_FALSE(f.hud->captions->isOn());
    EXPECT_FLOAT_EQ(f.hud->cameraDistance->value(), 3.5f);
}

TEST(HudSettings, KeysAndThePadMoveAVisibleFocusAndChangeWhatItIsOn) {
    SettingsRig f;
    f.Press(KeyCode::F2);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.Focused(), "sensX") << "the window opens on its first control";
    RectTransform* frame = f.nav->frame.get();
    ASSERT_TRUE(frame->gameObject()->activeInHierarchy());
    // The focused index is used unchecked, so this may be called only while a control has the
    // focus.
    auto frameOn = [&](const char* name) {
        // The frame covers the focused control's row.
        RectTransform* row = f.nav->items[size_t(f.nav->focusedIndex())].row.get();
        EXPECT_EQ(row->gameObject()->name, name);
        EXPECT_EQ(frame->anchoredPosition(), row->anchoredPosition());
        // Wider than the row, so that the frame shows beyond it.
        EXPECT_GT(frame->sizeDelta().x, row->sizeDelta().x);
    };
    frameOn("sensX");

    f.Press(KeyCode::RightArrow);
    // The range is 7.8 wide, from 0.2 to 8, so one step is 0.39 and the value goes from 2 to 2.39.
    EXPECT_NEAR(f.hud->sensX->value(), 2 + 7.8f / 20, 1e-4) << "a twentieth of the range";
    EXPECT_NEAR(f.pm->sensitivityX, 2 + 7.8f / 20, 1e-4);
    f.Press(KeyCode::Tab);
    // Tab and Down move the focus alike, one control each: from sensX to sensY, then to invertY.
    f.Press(KeyCode::DownArrow);
    EXPECT_EQ(f.Focused(), "invertY");
    frameOn("invertY");
    f.Press(KeyCode::Return);
    EXPECT_TRUE(f.hud->invertY->isOn());
    EXPECT_FLOAT_EQ(f.pm->invertY, 1);
    // Shift is held across the tapped Tab. Its release gets a frame of its own, so that it is no
    // longer down when the pad takes over.
    f.script().PressKey(KeyCode::LeftShift);
    f.Press(KeyCode::Tab);
    f.script().ReleaseKey(KeyCode::LeftShift);
    f.engine.Frame();
    EXPECT_EQ(f.Focused(), "sensY") << "Shift+Tab goes back";

    // The pad: up from the first control wraps to the last, the defaults button.
    f.Pad(KeyCode::JoystickButton11);
    // The press before went from sensY to sensX; this one goes past the top.
    f.Pad(KeyCode::JoystickButton11);
    EXPECT_EQ(f.Focused(), "Defaults");
    f.Pad(KeyCode::JoystickButton0);
    // Return had switched this toggle on above, so finding it off shows that the defaults were
    // applied.
    EXPECT_FALSE(f.hud->invertY->isOn()) << "A pressed the defaults button";
    f.Pad(KeyCode::JoystickButton12);
    EXPECT_EQ(f.Focused(), "sensX") << "down from the last wraps to the first";
    // Twenty steps cross the whole range, so thirty presses reach the lower end from anywhere, and
    // the surplus ones must leave the value there.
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
    // The first Esc was used up by the window, so pausing takes a second press.
    f.Press(KeyCode::Escape);
    EXPECT_TRUE(f.hud->pause) << "the next Esc pauses";
}

// A key that both the window and the player answer to: the arrows move the focus or change a value
// here, and move the player when the window is closed.
struct HeldCase {
    const char* what;
    KeyCode key;
};

TEST(HudSettings, WhileTheWindowIsOpenItsKeysAndThePadsBAreNotThePlayers) {
    for (const HeldCase& c :
         {HeldCase{"up arrow", KeyCode::UpArrow}, HeldCase{"left arrow", KeyCode::LeftArrow}}) {
        SCOPED_TRACE(c.what);
        SettingsRig f;
        f.Press(KeyCode::F2);
        ASSERT_TRUE(f.Open());
        // Taken with the window already open, so whatever the player did before does not count.
        const Vec3 at = f.Feet();
        const float yaw = f.Body()->eulerAngles().y;
        f.script().PressKey(c.key);
        f.Frames(90);
        f.script().ReleaseKey(c.key);
        // Some frames more after the release, so that a movement starting late would show too.
        f.Frames(30);
        EXPECT_LT(glm::length(f.Feet() - at), 0.05f) << "the player stood still";
        EXPECT_NEAR(f.Body()->eulerAngles().y, yaw, 0.5f) << "and did not turn";
        f.Pad(KeyCode::JoystickButton1);
        EXPECT_FALSE(f.Open()) << "B closed the window";
        // Time for a kick to start and be recorded, in case the button had reached the player as
        // well.
        f.Frames(10);
        EXPECT_EQ(f.Events("kick"), 0) << "and did not kick as well";

        // Closed, the same key is the player's again.
        f.script().PressKey(c.key);
        // The same hold as above. That it moves the player by more than 0.3 now shows that the
        // stillness before was not for want of time.
        f.Frames(90);
        f.script().ReleaseKey(c.key);
        EXPECT_GT(glm::length(f.Feet() - at), 0.3f);
    }
}

TEST(HudSettings, TheControlsPageListsTheLiveBindingsAndIsReachedByKeysPadAndPointer) {
    SettingsRig f;
    // Rebound as the main menu's Controls panel rebinds: the list reads what is in force.
    InputBindings b = InputSystem::Current()->bindings();
    // Both b and kick are copies: kick has to go back into b with SetButton, and b into the input
    // system with SetBindings, or the old binding stays in force. Starting from the existing
    // binding keeps its other fields as they were. The one list holds a keyboard key and a pad
    // button, which the page splits into its two columns.
    ButtonBinding kick = *b.FindButton("Melee");
    kick.keys = {KeyCode::K, KeyCode::JoystickButton3};
    b.SetButton(kick);
    InputSystem::Current()->SetBindings(b);

    f.Press(KeyCode::F2);
    f.Press(KeyCode::UpArrow);
    // The first Up wraps from the top control to the defaults button, and the second reaches the
    // one before it.
    f.Press(KeyCode::UpArrow);
    EXPECT_EQ(f.Focused(), "Controls") << "beside the defaults, under the rows";
    f.Press(KeyCode::Return);
    ASSERT_TRUE(f.hud->ControlsPageShown());
    EXPECT_TRUE(f.Open()) << "a page of the window, not a panel of its own";
    auto* list = f.hud->controlsPage->GetComponent<ControlsList>();
    // Keyed by the action's text, so if two lines had the same text the later one would be kept.
    std::map<std::string, std::pair<std::string, std::string>> shown;
    for (int i = 0; i < list->count(); ++i) {
        const auto& line = list->lines()[size_t(i)];
        shown[line.action->text] = {line.keys->text, line.pad->text};
    }
    struct Expected {
        const char* action;
        const char* keys;
        const char* pad;
    };
    for (const Expected& e :
         {Expected{"Kick", "K", "Pad Y"}, Expected{"Fire", "Left mouse, LeftControl", "Pad A, Right trigger"},
          Expected{"Forward", "W, UpArrow", "Left stick up"}, Expected{"Aim", "Right mouse", "Left trigger"},
          Expected{"Look across", "Mouse", "Right stick"}}) {
        SCOPED_TRACE(e.action);
        // Checked before the lookups, because operator[] would add an empty pair for a missing
        // action.
        ASSERT_TRUE(shown.count(e.action));
        EXPECT_EQ(shown[e.action].first, e.keys);
        EXPECT_EQ(shown[e.action].second, e.pad);
    }

    // Every line fits its column; a list longer than the window scrolls to its last line.
    ScrollRect* scroll = list->scroll.get();
    const UIRect view = scroll->viewport->WorldBox();
    for (int i = 0; i < list->count(); ++i)
        for (const Ref<Text>* cell : {&list->lines()[size_t(i)].action, &list->lines()[size_t(i)].keys,
                                      &list->lines()[size_t(i)].pad}) {
            const UIRect box = (*cell)->GetComponent<RectTransform>()->WorldBox();
            EXPECT_LE((*cell)->preferredWidth(), (*cell)->rectTransform()->rect().width) << (*cell)->text;
            // Just the left and right edges are compared: lines further down lie outside the
            // viewport until the list is scrolled.
            EXPECT_GE(box.x, view.x);
            EXPECT_LE(box.x + box.width, view.x + view.width + 0.5f);
        }
    // Stops the test if the list fits, since the offset would then equal a maximum of 0 without
    // any scrolling.
    ASSERT_GT(scroll->MaxOffset(), 0) << "more lines than the window shows";
    const float sens = f.hud->sensX->value();
    // One press per line must be enough to reach the end, and the offset must stop there instead
    // of running past it.
    for (int i = 0; i < list->count(); ++i)
        f.Press(KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(scroll->offset(), scroll->MaxOffset());
    f.Press(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(f.hud->sensX->value(), sens) << "the rows under the page take no keys";

    // Leaving goes by layers: B or Esc on the page returns to the rows, and on the rows closes the
    // window. F2 closes the window from the page as well.
    f.Pad(KeyCode::JoystickButton1);
    EXPECT_FALSE(f.hud->ControlsPageShown()) << "B goes back to the rows";
    EXPECT_TRUE(f.Open()) << "and leaves the window open";
    EXPECT_EQ(f.Focused(), "Controls");
    // Works because the focus came back to the Controls button, which is what A presses.
    f.Pad(KeyCode::JoystickButton0);
    EXPECT_TRUE(f.hud->ControlsPageShown()) << "A opens the page";
    f.Press(KeyCode::Escape);
    EXPECT_FALSE(f.hud->ControlsPageShown()) << "Esc goes back to the rows";
    EXPECT_TRUE(f.Open());

    Button* controls = nullptr;
    for (Button* button : f.hud->settingsMenu->GetComponentsInChildren<Button>())
        if (button->gameObject()->name == "Controls") controls = button;
    ASSERT_NE(controls, nullptr);
    // The page was left just above, so the button is on screen again to be clicked.
    f.Click(*controls);
    EXPECT_TRUE(f.hud->ControlsPageShown()) << "a click opens the page";
    f.Press(KeyCode::F2);
    EXPECT_FALSE(f.Open());
    f.Press(KeyCode::F2);
    EXPECT_FALSE(f.hud->ControlsPageShown()) << "the window opens on its rows";
    EXPECT_EQ(f.Events("kick"), 0);
}

// What the page shows across, left to right: the texts under `row` on screen.
std::vector<std::string> Across(Transform* row) {
    std::vector<Text*> texts = row->gameObject()->GetComponentsInChildren<Text>();
    // Sorted by where the texts stand, not by their order in the hierarchy; that is how a swap of
    // the two binding columns becomes visible.
    std::sort(texts.begin(), texts.end(), [](Text* a, Text* b) {
        return a->GetComponent<RectTransform>()->WorldBox().x <
               b->GetComponent<RectTransform>()->WorldBox().x;
    });
    std::vector<std::string> out;
    for (Text* t : texts)
        out.push_back(t->text);
    return out;
}

TEST(HudSettings, TheControlsPageLeadsWithTheDeviceInUseAndGivesATouchPlayerTheTouchControls) {
    enum class Device { Keys, Pad, Touch };
    struct Case {
        Device device;
        // Heads and cells are listed in the same left-to-right order, so a column whose head moved
        // without its cells would fail.
        std::vector<std::string> heads, kick;
        // A part of the hint is enough; the rest of its text is free to change.
        const char* hint;
    };
    const Case cases[] = {
        {Device::Keys, {"ACTION", "KEY OR MOUSE", "GAMEPAD"}, {"Kick", "K", "Pad Y"}, "Up and Down scroll"},
        {Device::Pad, {"ACTION", "GAMEPAD", "KEY OR MOUSE"}, {"Kick", "Pad Y", "K"}, "The d-pad scrolls"},
        {Device::Touch, {"ACTION", "TOUCH"}, {"Kick", "KICK"}, "Drag the list to scroll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heads[1]);
        SettingsRig f;
        // The constructor has already spawned a rig by now, so another spawn is needed for one
        // that starts with this setting. It is assigned in each case, true or false, so no case
        // inherits it from the one before.
        ZPlayerInput::touchControlsAsked = c.device == Device::Touch;
        f.Respawn();
        InputBindings b = f.input.bindings();
        // Gives the kick a known key and pad button to look for. The touch case expects KICK in
        // their place.
        ButtonBinding kick = *b.FindButton("Melee");
        kick.keys = {KeyCode::K, KeyCode::JoystickButton3};
        b.SetButton(kick);
        f.input.SetBindings(b);

        // F2 makes the keyboard the device in use when the page opens. In the pad case the columns
        // must therefore change places while the page is already showing.
        f.Press(KeyCode::F2);
        f.hud->ShowControlsPage(true);
        f.Frames(1);
        // The d-pad scrolls the page: the pad taken up while it is open.
        if (c.device == Device::Pad) f.Pad(KeyCode::JoystickButton11);
        Transform* page = f.hud->controlsPage->transform();
        EXPECT_EQ(Across(page->Find("Heads")), c.heads);
        Transform* kickRow = nullptr;
        for (Transform* line : page->Find("Bindings/Content")->children())
            for (Text* t : line->gameObject()->GetComponentsInChildren<Text>())
                if (t->gameObject()->name == "Action" && t->text == "Kick") kickRow = line;
        // Null if no line is titled Kick, and Across would then read through it.
        ASSERT_NE(kickRow, nullptr);
        EXPECT_EQ(Across(kickRow), c.kick);
        const std::string hint = page->Find("Hint")->gameObject()->GetComponent<Text>()->text;
        EXPECT_NE(hint.find(c.hint), std::string::npos) << hint;
        // Every cell shown fits its column.
        for (Text* t : page->Find("Bindings/Content")->gameObject()->GetComponentsInChildren<Text>())
            EXPECT_LE(t->preferredWidth(), t->rectTransform()->rect().width) << t->text;
    }
}

}  // namespace
}  // namespace us::test
