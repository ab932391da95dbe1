/*
 * Checks how fingers, keys, mouse and gamepad turn into the named axes and buttons that move the
 * rig. The first group hands touches with chosen times straight to ProcessTouches on a lone input
 * component, so zones, distances and gesture timing can be checked exactly. The later tests spawn
 * a whole rig and look at where it walks or which event it reports. Fingers and gestures are
 * remembered between calls, so cases that must start clean build a new object, and the order and
 * spacing of the touches matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/input/Input.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Outline.h"
#include "game/data/PrefKeys.h"
#include "game/player/SprintUIBtn.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

// With these sizes the left zone ends before x = 512, the right one begins after 768, and touches
// above y = 681.6 are ignored.
constexpr float W = 1280, H = 720, D = 96;  // pixels; dots per inch

// A rig's input component on its own, fed touches by hand: finger `id` at `p`.
struct Touches {
    // Declared before the component because members are built in this order, and the component is
    // created inside this world.
    GameFixture world;
    ZPlayerInput* in = [] {
        BuildScope scope;
        return GameObject::Create("rig")->AddComponent<ZPlayerInput>();
    }();
    // Seconds. Send moves this clock on and passes it to ProcessTouches, so gesture timing does
    // not depend on real time.
    float now = 10;

    Touches() {
        // Set by hand so that one inch is 96 pixels on whatever machine runs the tests.
        in->screenDpi = D;
        // As the weapons and the controller do, so presses are not dropped.
        for (const char* b : {"Weapon", "Sprint", "Fire1"})
            in->GetButton(b);
    }
    // Each call passes a single touch. A finger that is left out of a call still counts as down,
    // so tests with two fingers can send them in turn. A finger is released only by sending Ended
    // or Canceled.
    void Send(int id, Vec2 p, TouchPhase phase, float later = 0.05f) {
        now += later;
        Touch t;
        t.fingerId = id;
        t.position = p;
        t.phase = phase;
        in->ProcessTouches({t}, W, H, now);
    }
    // Began and Ended are 0.05 s apart, so taps in a row lift 0.15 s apart by default, and 1.05 s
    // apart when later is 1.
    void Tap(int id, Vec2 p, float later = 0.1f) {
        Send(id, p, TouchPhase::Began, later);
        Send(id, p, TouchPhase::Ended);
    }
};

// The edges 512 and 768 themselves belong to the middle zone, and one pixel further out changes
// the zone. Mirrored, x = 511 becomes 769, which must then drive the stick.
TEST(TouchInput, ScreenZonesDecideWhichControlAFingerDrives) {
    struct Case {
        Vec2 at;
        char zone;  // L, C, R or '-' (ignored)
    } const cases[] = {
        {{0.4f * W - 1, 300}, 'L'}, {{0.4f * W, 300}, 'C'},      {{0.6f * W, 300}, 'C'},
        {{0.6f * W + 1, 300}, 'R'}, {{1000, H - 0.4f * D}, 'R'}, {{1000, H - 0.4f * D + 1}, '-'},
    };
    // The left-handed layout mirrors the zones: the same touch across the middle drives the
    // other control.
    for (bool leftHanded : {false, true})
        for (const Case& c : cases) {
            Touches t;
            t.in->leftHanded = leftHanded;
            Vec2 at = leftHanded ? Vec2(W - c.at.x, c.at.y) : c.at;
            t.Send(3, at, TouchPhase::Began);
            // A control stores the id of the finger that holds it, so the zone is found by looking
            // for id 3.
            char zone = t.in->tm.L.fID == 3   ? 'L'
                        : t.in->tm.C.fID == 3 ? 'C'
                        : t.in->tm.R.fID == 3 ? 'R'
                                              : '-';
            EXPECT_EQ(zone, c.zone) << at.x << "," << at.y << (leftHanded ? " mirrored" : "");
        }
}

// Each axis is judged on its own distance, not on the length of the whole movement. In the last
// case 0.09 inch stays in the dead zone while 0.11 inch on the other axis already walks. A walk is
// 0.2 and a run is 1, with nothing between.
TEST(TouchInput, TheStickHasADeadZoneAWalkStepAndARunStepPerAxis) {
    struct Case {
        Vec2 inches;
        float horizontal, vertical;
    } const cases[] = {
        {{0, 0.05f}, 0, 0},   {{0, 0.3f}, 0, 0.2f},   {{0, 0.5f}, 0, 1},         {{0, -0.3f}, 0, -0.2f},
        {{0.3f, 0}, 0.2f, 0}, {{-0.5f, 0.5f}, -1, 1}, {{0.09f, 0.11f}, 0, 0.2f},
    };
    for (const Case& c : cases) {
        Touches t;
        Vec2 at{200, 200};
        t.Send(1, at, TouchPhase::Began);
        t.Send(1, at + c.inches * D, TouchPhase::Moved);
        EXPECT_EQ(t.in->GetAxis("Horizontal"), c.horizontal) << c.inches.x;
        EXPECT_EQ(t.in->GetAxis("Vertical"), c.vertical) << c.inches.y;
        t.Send(1, at + c.inches * D, TouchPhase::Ended);
        EXPECT_EQ(t.in->GetAxis("Vertical"), 0);
        EXPECT_EQ(t.in->GetAxis("Horizontal"), 0);
    }
}

// Half an inch gives 0.5 x 50 = 25. Travel is counted from the finger's place in the previous
// call, not from where it landed, so a still finger gives 0.
TEST(TouchInput, TheLookPadGivesFiftyUnitsPerInchOfTravelEachFrame) {
    Touches t;
    t.Send(2, {1000, 300}, TouchPhase::Began);
    t.Send(2, {1000 + 0.5f * D, 300 - 0.25f * D}, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t.in->GetAxis("Mouse X"), 25);
    EXPECT_FLOAT_EQ(t.in->GetAxis("Mouse Y"), -12.5f);
    t.Send(2, {1000 + 0.5f * D, 300 - 0.25f * D}, TouchPhase::Stationary);
    EXPECT_EQ(t.in->GetAxis("Mouse X"), 0) << "a resting finger looks nowhere";
}

TEST(TouchInput, AQuickDownwardFlickChangesWeaponOnce) {
    // The finger is down for 0.1 s in the first pass and 0.95 s in the second, on either side of
    // the 0.8 s that separates a flick from a slow drag.
    for (float lift : {0.05f, 0.9f}) {
        Touches t;
        t.Send(1, {200, 300}, TouchPhase::Began);
        t.Send(1, {200, 300 - 0.25f * D}, TouchPhase::Moved, lift);
        t.Send(1, {200, 300 - 0.25f * D}, TouchPhase::Ended);
        bool quick = lift < 0.8f;
        EXPECT_EQ(t.in->GetButtonDown("Weapon"), quick) << lift;
        // Reading the press uses it up, so a second read must be false even though no touch was
        // processed in between.
        EXPECT_FALSE(t.in->GetButtonDown("Weapon")) << "once";
        if (!quick) continue;
        t.Send(1, {200, 300}, TouchPhase::Began, 1);
        EXPECT_FALSE(t.in->GetButton("Weapon")) << "released when the next finger lands";
    }
}

TEST(TouchInput, DoubleTapsSwitchTheFireRateOnTheStickAndAimingOnThePad) {
    {
        // Two lifts within half a second switch the fire rate; three switch it twice.
        Touches t;
        t.Tap(1, {200, 300}, 1);
        EXPECT_EQ(t.in->semiAutoRate, 0.3f);
        t.Tap(1, {200, 300});
        EXPECT_EQ(t.in->semiAutoRate, 0.7f);
        // This lift comes 0.15 s after the second one and pairs with it, so the rate switches
        // back. The last tap comes 1.05 s later and pairs with nothing.
        t.Tap(1, {200, 300});
        EXPECT_EQ(t.in->semiAutoRate, 0.3f);
        t.Tap(1, {200, 300}, 1);
        EXPECT_EQ(t.in->semiAutoRate, 0.3f) << "too slow for a double tap";
    }
    {
        Touches t;
        t.Tap(2, {1000, 300}, 1);
        t.Tap(2, {1000, 300});
        EXPECT_EQ(t.in->GetAxis("Aim"), 1);
        // The one-second wait keeps this tap from pairing with the one before, so it starts a new
        // pair and the tap after it ends the aiming.
        t.Tap(2, {1000, 300}, 1);
        t.Tap(2, {1000, 300});
        EXPECT_EQ(t.in->GetAxis("Aim"), 0);
    }
}

TEST(TouchInput, ACancelledTouchResetsTheSticksButStartsNoGesture) {
    Touches t;
    t.Tap(1, {200, 300}, 1);  // a first lift, so a second one would be a double tap
    t.Send(1, {200, 300}, TouchPhase::Began, 0.1f);
    t.Send(1, {200, 300 - 0.5f * D}, TouchPhase::Moved);
    t.Send(2, {1000, 300}, TouchPhase::Began);
    t.Send(2, {1040, 300}, TouchPhase::Moved);
    EXPECT_EQ(t.in->GetAxis("Vertical"), -1);
    EXPECT_NE(t.in->GetAxis("Mouse X"), 0);
    // Had this been a normal lift, it would come 0.3 s after the first one, which is a double tap,
    // and 0.2 s after a half-inch drag down, which is a flick. Both must be left out.
    t.Send(1, {200, 300 - 0.5f * D}, TouchPhase::Canceled);
    t.Send(2, {1040, 300}, TouchPhase::Canceled);
    t.in->ProcessTouches({}, W, H, t.now + 0.1f);
    EXPECT_EQ(t.in->GetAxis("Vertical"), 0) << "the rig does not walk on for ever";
    EXPECT_EQ(t.in->GetAxis("Mouse X"), 0) << "nor turn";
    EXPECT_EQ(t.in->tm.L.fID, -1);
    EXPECT_EQ(t.in->tm.R.fID, -1);
    EXPECT_EQ(t.in->semiAutoRate, 0.3f) << "no double tap";
    EXPECT_FALSE(t.in->GetButtonDown("Weapon")) << "no flick";
}

TEST(TouchInput, TheZoomStripWorksOnlyWhileTheStickIsHeld) {
    Touches t;
    t.Send(5, {640, 300}, TouchPhase::Began);
    t.Send(5, {640, 340}, TouchPhase::Moved);
    EXPECT_EQ(t.in->GetAxis("Mouse ScrollWheel"), 0);
    t.Send(1, {200, 300}, TouchPhase::Began);
    t.Send(5, {640, 340 + 0.5f * D}, TouchPhase::Moved);
    // Measured from where the strip's finger last counted, the landing point.
    EXPECT_FLOAT_EQ(t.in->GetAxis("Mouse ScrollWheel"), (40 + 0.5f * D) * 50 / D);
}

TEST(TouchInput, AnUnusableTouchScaleFallsBackToADefaultDpiOnce) {
    struct Case {
        float gain, dpi, expected;
    } const cases[] = {{1, 96, 96}, {2, 160, 320}, {0, 160, 96},      {-1, 96, 96},
                       {1, 0, 96},  {NAN, 96, 96}, {INFINITY, 96, 96}};
    LogCapture logs;
    // The flag is static and allows one warning. Clearing it keeps a warning from an earlier test
    // from hiding this one, and the five unusable cases below must then share a single warning.
    ZPlayerInput::dpiWarned = false;
    for (const Case& c : cases)
        EXPECT_EQ(ZPlayerInput::ScreenDpi(c.gain, c.dpi), c.expected) << c.gain << " x " << c.dpi;
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

TEST(TouchInput, TheSprintZoneTogglesASprintThatRunsOnAfterTheFingerLifts) {
    Touches t;
    BuildScope scope;
    GameObject* thumb = GameObject::Create("Thumb");
    Collider2D* thumbCollider = thumb->AddComponent<Collider2D>();
    GameObject* other = GameObject::Create("Button");
    Collider2D* otherCollider = other->AddComponent<Collider2D>();
    auto* zone = GameObject::Create("SprintZone")->AddComponent<SprintUIBtn>();
    auto* outline = zone->gameObject()->AddComponent<Outline>();
    zone->JoystickThumbHandle = thumb;
    zone->outline = outline;
    // The link goes both ways: the zone presses Sprint on the input, and the input ends the zone's
    // sprint when a new finger lands on the stick.
    zone->zplayerInput = t.in;
    t.in->sprintUIBtn = zone;

    zone->OnTriggerEnter2D(*otherCollider);
    EXPECT_FALSE(zone->isSprint) << "only the stick's knob counts";
    zone->OnTriggerEnter2D(*thumbCollider);
    EXPECT_TRUE(zone->isSprint);
    EXPECT_TRUE(t.in->GetButtonDown("Sprint"));
    EXPECT_EQ(outline->effectColor, SprintUIBtn::kSprintColor);
    // No engine frame runs in this test, so the callbacks are called by hand. The zone's update
    // goes first, and the empty touch list after it must leave the forward axis at 1.
    zone->LateUpdate();
    t.in->ProcessTouches({}, W, H, t.now);
    EXPECT_EQ(t.in->GetAxis("Vertical"), 1) << "straight ahead with no finger down";
    t.Send(1, {200, 300}, TouchPhase::Began);
    EXPECT_FALSE(zone->isSprint) << "a new finger on the stick ends it";
    EXPECT_FALSE(t.in->GetButton("Sprint"));
    EXPECT_EQ(outline->effectColor, SprintUIBtn::kIdleColor);
    t.in->isDead = true;
    zone->OnTriggerEnter2D(*thumbCollider);
    EXPECT_FALSE(t.in->GetButtonDown("Sprint")) << "a dead rig's buttons read false";
}

// Every device reaches the rig through the same named inputs.
struct Device {
    const char* name;
    std::function<void(ScriptedInput&)> forward;
};

TEST(PlayerInput, KeyboardGamepadAndTouchEachWalkTheRigForwards) {
    const Device devices[] = {
        {"keyboard", [](ScriptedInput& s) { s.PressKey(KeyCode::W); }},
        {"arrow keys", [](ScriptedInput& s) { s.PressKey(KeyCode::UpArrow); }},
        {"gamepad", [](ScriptedInput& s) { s.PadAxis(0, GamepadAxis::LeftY, 1); }},
        {"touch",
         [](ScriptedInput& s) {
             // The stick measures from where the finger landed, so the landing and the move must
             // come at different times. One inch is well past the run step.
             s.TouchDown(7, {200, 200}).After(1).TouchMove(7, {200, 200 + D});
         }},
    };
    for (const Device& d : devices) {
        PlayerFixture f;
        d.forward(f.script());
        f.Seconds(1.5);
        EXPECT_GT(f.Feet().z, 2.5f) << d.name;
        // Small sideways drift is allowed, but a device that also fed the horizontal axis would
        // fail.
        EXPECT_NEAR(f.Feet().x, 0, 0.3f) << d.name;
    }
}

TEST(PlayerInput, KeysAndButtonsDriveTheActions) {
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&)> press;
        const char* event;
    } const cases[] = {
        {"G throws", [](ScriptedInput& s) { s.TapKey(KeyCode::G); }, "grenade_thrown"},
        {"pad shoulder throws", [](ScriptedInput& s) { s.PadButton(0, KeyCode::JoystickButton10, true); },
         "grenade_thrown"},
        {"F kicks", [](ScriptedInput& s) { s.TapKey(KeyCode::F); }, "kick"},
        {"pad B kicks", [](ScriptedInput& s) { s.PadButton(0, KeyCode::JoystickButton1, true); }, "kick"},
        {"Page Up switches", [](ScriptedInput& s) { s.TapKey(KeyCode::PageUp); }, "camera"},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        // Counted as a difference because spawning has already reported a camera event. The pad
        // buttons are never let go, so the exact count also shows that holding one for 1.5 s acts
        // once.
        int before = PlayerFixture::Events(c.event);
        c.press(f.script());
        f.Seconds(1.5);
        EXPECT_EQ(PlayerFixture::Events(c.event), before + 1) << c.name;
    }
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

TEST(TouchControls, ShowOnDesktopOnlyWhenAskedForAndThenTheMouseIsAFinger) {
    for (bool asked : {false, true}) {
        PlayerFixture f(false);
        // Static, and set before Spawn so that the rig is built with or without the touch
        // controls.
        ZPlayerInput::touchControlsAsked = asked;
        f.Spawn({0, 0, 0});
        Transform* controls = f.rig->transform()->FindDeep("MobileControls");
        ASSERT_NE(controls, nullptr);
        EXPECT_EQ(controls->gameObject()->activeSelf(), asked);
        EXPECT_EQ(Input::mouseAsTouch, asked);
        // Without the controls there is no stick for the mouse to drag.
        if (!asked) continue;
        EXPECT_NE(Cursor::lockState, CursorLockMode::Locked) << "a finger is never captured";
        // The left button drags the stick up past the run step.
        f.script().MoveMouse({200, 200}).PressMouse(0).After(2).MoveMouse({200, 200 + 0.6f * 96});
        f.Seconds(1.5);
        EXPECT_GT(f.Feet().z, 2) << "the rig runs";
        EXPECT_EQ(f.pm->rotationY, 0) << "and the dragging mouse does not look";
    }
}

TEST(TouchControls, TheLeftHandedLayoutMirrorsTheControlsAndTheirZones) {
    PlayerFixture f(false);
    ZPlayerInput::touchControlsAsked = true;
    prefs::kLeftHanded.Set(1);
    f.Spawn({0, 0, 0});
    float half = float(Screen::width) / 2;
    auto x = [&](const char* name) {
        Transform* t = f.rig->transform()->FindDeep(name);
        // A control that is not found counts as lying exactly in the middle. That fails both the
        // greater and the less check, so the test reports it instead of crashing on a null
        // pointer.
        return t ? t->position().x : half;
    };
    EXPECT_GT(x("LeftStick"), half);
    EXPECT_GT(x("SprintZone"), half);
    EXPECT_LT(x("LookPad"), half);
    EXPECT_LT(x("FireButton"), half);
    // A finger on the right half now walks the rig.
    float right = float(Screen::width) - 200;
    f.script().TouchDown(7, {right, 200}).After(1).TouchMove(7, {right, 200 + D});
    f.Seconds(1.5);
    EXPECT_GT(f.Feet().z, 2.5f);
}

}  // namespace
}  // namespace us::test
