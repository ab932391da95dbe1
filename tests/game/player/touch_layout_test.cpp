// The touch controls as a finger meets them on the player's rig, on a landscape screen, a
// small landscape phone and a portrait one: each control lies in the screen zone that drives
// it, a stick let go goes back to where the layout puts it (also after the screen turned), a
// drag from the look pad turns the view, and the reload button reloads.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/RectTransform.h"
#include "game/weapons/GunShootingBase.h"
#include "game/weapons/WeaponManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

struct Screenful {
    int width, height;
};
const Screenful kScreens[] = {{1280, 720}, {800, 480}, {720, 1280}};

std::string Name(Screenful s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

struct TouchRig : PlayerFixture {
    // The screen size, the touch flag and the handedness are set before Spawn, since the rig's
    // controls are laid out from them. That is why the base is told not to spawn.
    explicit TouchRig(Screenful screen, bool leftHanded = false) : PlayerFixture(false) {
        Screen::SetResolution(screen.width, screen.height, false);
        ZPlayerInput::touchControlsAsked = true;
        prefs::kLeftHanded.Set(leftHanded ? 1 : 0);
        Spawn({0, 0, 0});
        Frames(2);
    }
    // Screen size and the touch flag are static and would otherwise carry over into the next rig
    // or test. Handedness needs no reset between these rigs, as the constructor stores it each
    // time.
    ~TouchRig() {
        Screen::Reset();
        ZPlayerInput::touchControlsAsked = false;
    }
    // A control that is not found gives an empty box. Its width of 0 then fails the callers' width
    // checks instead of crashing on a null transform.
    UIRect Box(const char* control) const {
        Transform* t = rig->transform()->FindDeep(control);
        return t ? t->gameObject()->GetComponent<RectTransform>()->WorldBox() : UIRect{};
    }
    // A finger down at `at`, dragged by `by` over a few frames, and lifted.
    void Drag(Vec2 at, Vec2 by) {
        // One touch event per frame: down, halfway, full distance. The finger lifts where it
        // stopped, and two more frames let the stick settle before a test measures it.
        script().TouchDown(1, at).After(1).TouchMove(1, at + by * 0.5f).After(1).TouchMove(1, at + by);
        Frames(3);
        script().TouchUp(1, at + by);
        Frames(2);
    }
};

// Half a pixel of slack absorbs rounding in the layout.
void ExpectSameBox(const UIRect& a, const UIRect& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 0.5f) << what;
    EXPECT_NEAR(a.y, b.y, 0.5f) << what;
    EXPECT_NEAR(a.width, b.width, 0.5f) << what;
    EXPECT_NEAR(a.height, b.height, 0.5f) << what;
}

const char* const kStickSide[] = {"LeftStick", "SprintZone"};
const char* const kPadSide[] = {"LookPad",       "FireButton", "AimButton",   "ReloadButton",
                                "GrenadeButton", "KickButton", "WeaponButton"};

TEST(TouchLayout, EveryControlLiesInTheZoneThatDrivesIt) {
    for (Screenful screen : kScreens)
        for (bool leftHanded : {false, true}) {
            SCOPED_TRACE(Name(screen) + (leftHanded ? " left-handed" : ""));
            TouchRig f(screen, leftHanded);
            const float W = float(screen.width), H = float(screen.height), D = f.zi->screenDpi;
            // Measured along the unmirrored width.
            auto from = [&](const UIRect& r) { return leftHanded ? W - r.x - r.width : r.x; };
            // On a 1280 wide screen the stick's controls must end before 512 and the look side's
            // must start after 768, leaving a strip between them. Left-handed, a box at x = 1000
            // with width 100 counts as 180 from the edge, so the same limits serve both hands.
            for (const char* name : kStickSide) {
                const UIRect r = f.Box(name);
                EXPECT_GT(r.width, 0) << name;
                EXPECT_LT(from(r) + r.width, 0.4f * W) << name << " reaches past the stick's zone";
            }
            for (const char* name : kPadSide) {
                const UIRect r = f.Box(name);
                EXPECT_GT(r.width, 0) << name;
                EXPECT_GT(from(r), 0.6f * W) << name << " reaches into the middle strip";
                // Screen y grows upwards, so the top band is the highest 0.4 * D pixels. It scales
                // with the density and not with the screen's height.
                EXPECT_LE(r.y + r.height, H - 0.4f * D) << name << " reaches into the top band";
                EXPECT_GE(r.y, 0) << name;
                EXPECT_LE(r.x + r.width, W) << name;
            }
        }
}

TEST(TouchLayout, ASticksBaseGoesBackToItsLaidOutPlaceWhenTheFingerLifts) {
    for (Screenful screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        TouchRig f(screen);
        for (const char* stick : {"LeftStick", "LookPad"}) {
            // Measured before any touch, as the base moves while a finger holds it.
            const UIRect laidOut = f.Box(stick);
            const char* knob = stick == std::string("LookPad") ? "LookThumb" : "LeftThumb";
            // Landing off the centre: the base follows the finger while it is down.
            f.Drag(laidOut.center() + Vec2(30, 20), {40, 30});
            ExpectSameBox(f.Box(stick), laidOut, stick);
            EXPECT_NEAR(f.Box(knob).center().x, laidOut.center().x, 0.5f) << knob << " rests at the middle";
            EXPECT_NEAR(f.Box(knob).center().y, laidOut.center().y, 0.5f) << knob << " rests at the middle";
        }
    }
}

// The turn happens on a living rig, once with both sticks held and once with them free. A stick
// that remembered its place from the old screen would go back to the wrong spot.
TEST(TouchLayout, AfterTheScreenTurnsASticksBaseGoesBackToTheNewLayout) {
    struct Turn {
        Screenful from, to;
    };
    for (const Turn& turn : {Turn{{1280, 720}, {720, 1280}}, Turn{{720, 1280}, {1280, 720}}})
        for (bool heldThroughTheTurn : {false, true}) {
            SCOPED_TRACE(Name(turn.from) + " to " + Name(turn.to) + (heldThroughTheTurn ? ", held" : ""));
            // The reference comes from a rig spawned at the new size. Its block ends before the
            // second rig is made, because its destructor resets the screen and would undo the size
            // that rig sets.
            UIRect built[2];
            {
                TouchRig f(turn.to);
                built[0] = f.Box("LeftStick");
                built[1] = f.Box("LookPad");
            }
            TouchRig f(turn.from);
            // Taken before the turn, as the fingers stay at these pixels while the layout changes
            // under them.
            const Vec2 at[2] = {f.Box("LeftStick").center() + Vec2(30, 20),
                                f.Box("LookPad").center() + Vec2(30, 20)};
            if (heldThroughTheTurn) {
                f.script().TouchDown(1, at[0]).TouchDown(2, at[1]);
                f.Frames(2);
            }
            Screen::SetResolution(turn.to.width, turn.to.height, false);
            f.Frames(2);
            if (heldThroughTheTurn) {
                // The fingers lift at the old points. Going from 1280 to 720 wide, the look pad's
                // point lies beyond the new right edge, and its stick must still be let go.
                f.script().TouchUp(1, at[0]).TouchUp(2, at[1]);
                f.Frames(2);
            } else {
                f.Drag(f.Box("LeftStick").center() + Vec2(30, 20), {40, 30});
                f.Drag(f.Box("LookPad").center() + Vec2(30, 20), {40, 30});
            }
            ExpectSameBox(f.Box("LeftStick"), built[0], "LeftStick");
            ExpectSameBox(f.Box("LookPad"), built[1], "LookPad");
        }
}

TEST(TouchLayout, ADragFromTheLookPadsCentreTurnsTheView) {
    for (Screenful screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        TouchRig f(screen);
        // The drag is given by screen density, so the finger travels the same real distance on
        // each screen.
        f.Drag(f.Box("LookPad").center(), {0.3f * f.zi->screenDpi, 0});
        EXPECT_GT(f.pm->rotationX, 1) << "a drag to the right turns the view right";
        // Keeps out a turn to the left that is stored as an angle just under 360.
        EXPECT_LT(f.pm->rotationX, 180);
    }
}

TEST(TouchLayout, TheReloadButtonReloadsAGunThatIsNotFullAndTurnsNothing) {
    for (Screenful screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        TouchRig f(screen);
        f.Seconds(2);  // the gun in hand is out and ready
        auto* wm = f.rig->GetComponent<WeaponManager>();
        GameObject* held = wm->Weapon(wm->SlotIndex(wm->weaponNumber));
        ASSERT_NE(held, nullptr);
        GunShootingBase* gun = held->GetComponent<GunShootingBase>();
        ASSERT_NE(gun, nullptr);
        // Five rounds short, so that there is something to reload.
        gun->currentAmmo = gun->ammoInCartidge - 5;
        const int spare = gun->cartridges;
        const UIRect button = f.Box("ReloadButton");
        ASSERT_GT(button.width, 0) << "no reload button";
        // The same travel that turns the view when it starts on the look pad. Starting on the
        // button, it must leave rotationX at 0.
        f.Drag(button.center(), {0.3f * f.zi->screenDpi, 0});
        f.Seconds(gun->reloadTime + 0.2);
        EXPECT_EQ(gun->currentAmmo, gun->ammoInCartidge);
        // A reload spends one whole cartridge, though only five rounds were missing.
        EXPECT_EQ(gun->cartridges, spare - 1);
        EXPECT_EQ(PlayerFixture::Events("reload"), 2) << "one reload, begun and ended";
        EXPECT_EQ(f.pm->rotationX, 0) << "the finger on the button does not look";
    }
}

}  // namespace
}  // namespace us::test
