// Who hears a press: the player's rig with its real HUD, each of the level's panels up, and a
// press from each device. A modal panel takes everything; the objective and the help take only
// what lands on them and their own pad buttons; a press on a control is that control's alone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPanel.h"
#include "game/perks/PerksProcessor.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace us::test {
namespace {

// Scripted presses go to a player's rig with its HUD, and the count of game events such as "shot",
// "kick" and "switch" tells whether the player heard them. A test usually opens a panel, notes a
// count, makes the press, lets frames run and compares. Owner's tap and click helpers both queue
// the input and run the frames that play it, while Top gives the name of the panel on top. Two
// tests use the base fixtures directly, one for a choice of weapons and one to ask for the touch
// controls before the rig exists.
struct Owner : WeaponFixture {
    HUDProcessing* hud = nullptr;
    Owner() {
        hud = rig->GetComponentInChildren<HUDProcessing>();
        Frames(60);  // the pistol is out
    }
    void Tap(KeyCode key) {
        script().TapKey(key);
        Frames(2);
    }
    void PadTap(KeyCode button) {
        // The release is queued After(1), and the two frames below cover both halves.
        script().PadButton(0, button, true).After(1).PadButton(0, button, false);
        Frames(2);
    }
    // A click that goes down and up within one frame, at `at`.
    void QuickClick(Vec2 at) {
        // The move comes first so that the press lands at the given point.
        script().MoveMouse(at).PressMouse(0).ReleaseMouse(0);
        Frames(2);
    }
    static Vec2 Centre(const Ref<GameObject>& panel, const char* control) {
        Transform* t = panel->transform()->FindDeep(control);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. A missing
        // control is reported and the click falls back to (0, 0) instead of going through a null
        // pointer.
        EXPECT_NE(t, nullptr) << control;
        return t ? t->GetComponent<RectTransform>()->WorldBox().center() : Vec2(0, 0);
    }
    std::string Top() const {
        UIPanel* top = UIPanel::Top();
        // An empty string stands for no panel at all, which the tests compare against.
        return top ? top->gameObject()->name : "";
    }
};

// Well clear of every panel, which all sit in the middle of the screen.
constexpr Vec2 kAside{60, 420};

// Eight panels by six presses, each pair on a rig of its own: 48 runs.
TEST(InputOwner, EachPanelTakesThePressesOfEveryDeviceThatAreItsOwn) {
    struct Panel {
        const char* name;
        std::function<void(Owner&)> open;
    };
    // An opener need not show its panel at once. The "zone cleared" one only sets the goal to 0,
    // and the panel comes up in the frames run after it.
    const Panel panels[] = {
        {"none", [](Owner&) {}},
        {"objective",
         [](Owner& f) {
             prefs::kLocationName.Set("map1");
             prefs::kLocationNum.Set(0);
             f.hud->ShowObjective();
         }},
        {"help", [](Owner& f) { f.Tap(KeyCode::F1); }},
        {"pause", [](Owner& f) { f.Tap(KeyCode::Escape); }},
        {"settings", [](Owner& f) { f.Tap(KeyCode::F2); }},
        {"perks", [](Owner& f) { f.rig->GetComponentInChildren<PerksProcessor>(true)->ChangeState(); }},
        {"zone cleared", [](Owner&) { ZSpawner::zombiesGoal = 0; }},
        {"you died",
         [](Owner& f) {
             // Bounded, so a player who never dies fails the expectations instead of hanging the
             // test.
             for (int i = 0; i < 20 && !f.health->isDead; ++i)
                 f.health->toGetHitByBullet(50);
         }},
    };
    struct Press {
        const char* name;
        std::function<void(Owner&)> act;
        const char* event;  // what the player would do with it
    };
    const Press presses[] = {
        {"Ctrl", [](Owner& f) { f.Tap(KeyCode::LeftControl); }, "shot"},
        {"click aside", [](Owner& f) { f.QuickClick(kAside); }, "shot"},
        {"pad A", [](Owner& f) { f.PadTap(KeyCode::JoystickButton0); }, "shot"},
        {"pad trigger",
         [](Owner& f) {
             f.script()
                 .PadAxis(0, GamepadAxis::TriggerRight, 1)
                 .After(3)
                 .PadAxis(0, GamepadAxis::TriggerRight, 0);
             // The trigger is let go After(3), so four frames are needed to see the release.
             f.Frames(4);
         },
         "shot"},
        {"F", [](Owner& f) { f.Tap(KeyCode::F); }, "kick"},
        {"pad B", [](Owner& f) { f.PadTap(KeyCode::JoystickButton1); }, "kick"},
    };
    // Whether each press, in the order above, reaches the player.
    const std::map<std::string, std::vector<bool>> reaches = {
        {"none", {true, true, true, true, true, true}},
        // A and B are the panel's own (its button and Back); the rest play on.
        {"objective", {true, true, false, true, true, false}},
        {"help", {true, true, false, true, true, false}},
        {"pause", {false, false, false, false, false, false}},
        {"settings", {false, false, false, false, false, false}},
        {"perks", {false, false, false, false, false, false}},
        {"zone cleared", {false, false, false, false, false, false}},
        {"you died", {false, false, false, false, false, false}},
    };
    for (const Panel& p : panels) {
        for (size_t i = 0; i < std::size(presses); ++i) {
            const Press& press = presses[i];
            SCOPED_TRACE(std::string(p.name) + ", " + press.name);
            // A press may close the panel or change the player's state, so no pair reuses the rig
            // of another.
            Owner f;
            p.open(f);
            f.Frames(2);
            // Read before the press, which may close the panel; it serves only the failure
            // message.
            const std::string top = f.Top();
            const int before = Owner::Events(press.event);
            press.act(f);
            // Gives a slow event time to arrive, so that an unchanged count really means the press
            // was not heard.
            f.Frames(30);
            // For "help" and i = 2, pad A, the table says false, so the shot count must not grow.
            // A new panel needs its own row, as at() throws without one, and a new press needs an
            // entry in every row, since [i] is not range-checked.
            EXPECT_EQ(Owner::Events(press.event) > before, reaches.at(p.name)[i]) << "on top: " << top;
        }
    }
}

TEST(InputOwner, AClickOnAPanelsButtonWorksTheButtonAndNothingElse) {
    struct Case {
        const char* panel;
        std::function<void(Owner&)> open;
        // A pointer to member, so the table can name the panel before any HUD exists; it is
        // applied to each case's own hud.
        Ref<GameObject> HUDProcessing::*menu;
        const char* button;
    } const cases[] = {
        {"help", [](Owner& f) { f.Tap(KeyCode::F1); }, &HUDProcessing::helpMenu, "Close"},
        {"pause", [](Owner& f) { f.Tap(KeyCode::Escape); }, &HUDProcessing::pauseMenu, "Resume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Owner f;
        c.open(f);
        // Without this, a panel that never opened would pass the check that the button closed it.
        ASSERT_NE(f.Top(), "");
        const int shots = Owner::Shots();
        f.QuickClick(Owner::Centre(f.hud->*c.menu, c.button));
        f.Frames(30);
        EXPECT_EQ(f.Top(), "") << "the button closed its panel";
        EXPECT_EQ(Owner::Shots(), shots) << "and fired nothing";
        // The next click, on the play, is the player's.
        f.QuickClick(kAside);
        f.Frames(30);
        // Exactly one more: the click on the button did not fire late, and the gun was able to
        // fire all along.
        EXPECT_EQ(Owner::Shots(), shots + 1);
    }
}

// The objective lets a click beside it through to the gun, as the table above has it, so what
// matters here is that the click lands on the panel itself.
TEST(InputOwner, AClickAnywhereOnTheObjectiveBeginsAndFiresNothing) {
    Owner f;
    prefs::kLocationName.Set("map1");
    prefs::kLocationNum.Set(0);
    f.hud->ShowObjective();
    f.Frames(2);
    ASSERT_EQ(f.Top(), "startMenu");
    const int shots = Owner::Shots();
    // On its text, well above its Begin button.
    f.QuickClick(Owner::Centre(f.hud->startMenu, "Title"));
    f.Frames(10);
    EXPECT_EQ(f.Top(), "");
    EXPECT_EQ(Owner::Shots(), shots);
}

TEST(InputOwner, BackLeavesOnlyTheTopmostModalPanel) {
    Owner f;
    f.Tap(KeyCode::Escape);
    EXPECT_EQ(f.Top(), "pauseMenu");
    // The settings open on top of the pause, which stays underneath, so two panels are now
    // stacked.
    f.Tap(KeyCode::F2);
    EXPECT_EQ(f.Top(), "settingsMenu");
    f.Tap(KeyCode::Escape);
    EXPECT_EQ(f.Top(), "pauseMenu") << "Esc closed the settings, not the pause under them";
    // The flag is checked besides the panel, as the game must still be paused and not merely show
    // the panel.
    EXPECT_TRUE(f.hud->pause);
    // B is also the kick, so this one press must resume and do nothing else; the count at the end
    // of the test checks that.
    f.PadTap(KeyCode::JoystickButton1);
    EXPECT_EQ(f.Top(), "") << "B resumed";
    EXPECT_FALSE(f.hud->pause);
    // Start pauses and resumes too.
    f.PadTap(KeyCode::JoystickButton6);
    EXPECT_TRUE(f.hud->pause);
    f.PadTap(KeyCode::JoystickButton6);
    EXPECT_FALSE(f.hud->pause);
    EXPECT_EQ(Owner::Events("kick"), 0) << "no B was also a kick";
}

TEST(InputOwner, AHeldTriggerRepeatsTheSingleShotGunFromEveryDevice) {
    struct Hold {
        const char* name;
        // True starts the hold and false ends it, so one entry serves both halves.
        std::function<void(ScriptedInput&, bool)> hold;
    } const holds[] = {
        {"mouse",
         [](ScriptedInput& s, bool on) { on ? s.MoveMouse(kAside).PressMouse(0) : s.ReleaseMouse(0); }},
        {"Ctrl", [](ScriptedInput& s,
                    bool on) { on ? s.PressKey(KeyCode::LeftControl) : s.ReleaseKey(KeyCode::LeftControl); }},
        {"pad A", [](ScriptedInput& s, bool on) { s.PadButton(0, KeyCode::JoystickButton0, on); }},
        {"pad trigger",
         [](ScriptedInput& s, bool on) { s.PadAxis(0, GamepadAxis::TriggerRight, on ? 1.0f : 0.0f); }},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        Owner f;
        const int before = Owner::Shots();
        h.hold(f.script(), true);
        // With 0.3 s between shots there is time for about five. Asking for three leaves room for
        // the first to come late, yet a gun that fired once per press would give only one.
        f.Seconds(1.5);
        h.hold(f.script(), false);
        f.Frames(2);
        // The pistol waits 0.3 s between shots.
        EXPECT_GE(Owner::Shots() - before, 3);
    }
}

TEST(InputOwner, WithTheHelpUpTheMouseDoesNotLookButThePadDoes) {
    Owner f;
    f.Tap(KeyCode::F1);
    ASSERT_EQ(f.Top(), "helpMenu");
    // The help does not stop the game, so the view could still turn; only the mouse's share of it
    // is held back.
    const float yaw = f.pm->rotationX;
    f.script().MouseMotion({300, 0});
    f.Frames(10);
    // An exact comparison, so even a slight turn from the mouse fails.
    EXPECT_EQ(f.pm->rotationX, yaw) << "the pointer is on its way to the panel";
    f.script().PadAxis(0, GamepadAxis::RightX, 1);
    // The axis stays pushed for all of these frames until it is set back to 0.
    f.Frames(20);
    f.script().PadAxis(0, GamepadAxis::RightX, 0);
    f.Frames(2);
    EXPECT_GT(f.pm->rotationX, yaw + 5) << "the right stick still turns the view";
}

TEST(InputOwner, ADeadPlayersWeaponKeysAndWheelChangeNothing) {
    // Several weapons are carried, so each of the presses below would have something to switch to.
    WeaponFixture f({kPistole, kRifle, kShotgun});
    f.Frames(60);
    for (int i = 0; i < 20 && !f.health->isDead; ++i)
        f.health->toGetHitByBullet(50);
    // A living player would rightly switch, so the rest means nothing without this.
    ASSERT_TRUE(f.health->isDead);
    f.Frames(5);
    const int switches = WeaponFixture::Events("switch");
    for (KeyCode k : {KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Q}) {
        f.script().TapKey(k);
        // Each press gets its own second or so of frames, so a switch it began would be counted
        // before the next one.
        f.Frames(60);
    }
    f.script().Scroll({0, 1});
    f.Frames(60);
    f.script()
        .PadButton(0, KeyCode::JoystickButton3, true)
        .After(1)
        .PadButton(0, KeyCode::JoystickButton3, false);
    f.Frames(60);
    EXPECT_EQ(WeaponFixture::Events("switch"), switches);
}

TEST(InputOwner, TheSprintHoldsTheGunsUntilItsButtonGoesUp) {
    Owner f;
    f.script().PressKey(KeyCode::LeftShift).PressKey(KeyCode::W);
    f.Seconds(1);
    ASSERT_TRUE(f.pm->sprinting);
    // Only W goes up: the player no longer runs forward, but Shift alone must keep the guns held.
    f.script().ReleaseKey(KeyCode::W);
    f.Seconds(0.5);
    const int shots = Owner::Shots();
    f.Tap(KeyCode::LeftControl);
    f.Frames(20);
    EXPECT_EQ(Owner::Shots(), shots) << "Shift is still down";
    f.script().ReleaseKey(KeyCode::LeftShift);
    // Lets the release of Shift be seen before the next trigger press.
    f.Frames(2);
    f.Tap(KeyCode::LeftControl);
    f.Frames(20);
    EXPECT_EQ(Owner::Shots(), shots + 1);
}

TEST(InputOwner, AFingerOnTheSticksNeverFires) {
    PlayerFixture f(false);
    // Set between building the fixture and spawning the rig. Owner would not do here, since its
    // rig is there as soon as it is constructed.
    ZPlayerInput::touchControlsAsked = true;
    f.Spawn({0, 0, 0});
    f.Frames(60);
    const int shots = PlayerFixture::Events("shot");
    // The touch points are fractions of the screen, so they land on the same controls at any
    // resolution.
    const float w = float(Screen::width), h = float(Screen::height);
    // The movement stick, then the look pad, each dragged; then the mouse as the finger.
    f.script()
        .TouchDown(1, {0.15f * w, 0.3f * h})
        .After(2)
        .TouchMove(1, {0.15f * w, 0.3f * h + 60})
        .After(20)
        .TouchUp(1, {0.15f * w, 0.3f * h + 60});
    f.Frames(30);
    f.script()
        .TouchDown(2, {0.8f * w, 0.4f * h})
        .After(2)
        .TouchMove(2, {0.8f * w + 80, 0.4f * h})
        .After(20)
        .TouchUp(2, {0.8f * w + 80, 0.4f * h});
    f.Frames(30);
    // The left mouse button is also a fire button, so a press held on the stick must be taken as a
    // finger and not reach the gun.
    f.script().MoveMouse({0.15f * w, 0.3f * h}).PressMouse(0).After(20).ReleaseMouse(0);
    f.Frames(30);
    // One count covers all three gestures, so a shot from any of them fails the test.
    EXPECT_EQ(PlayerFixture::Events("shot"), shots);
}

}  // namespace
}  // namespace us::test
