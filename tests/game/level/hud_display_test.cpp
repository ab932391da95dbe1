// The HUD of the real rig shows what is pushed into it; the compass and the alarms as the
// player sees them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/level/GameEvents.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

// A spawned player together with the HUD found in its own rig. Preferences and the kill goal are
// set before Spawn, so that the rig starts from them; hud can be looked up only afterwards.
struct HudRig : PlayerFixture {
    HUDProcessing* hud = nullptr;
    // `stored` runs on the store before the rig is made.
    explicit HudRig(void (*stored)() = nullptr) : PlayerFixture(false) {
        prefs::kFirstTimeLaunch.Set(1);
        if (stored) stored();
        // The kills left are counted down from this: 4 kills leave 6, and 12 leave -2.
        ZSpawner::zombiesGoal = 10;
        Spawn({0, 0, 0});
        hud = rig->GetComponentInChildren<HUDProcessing>();
    }
    // An empty reference gives a marker text, so a missing gauge fails the comparison instead of
    // crashing the test.
    static std::string Shows(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    static Vec2 Size(const Ref<Image>& i) { return i->GetComponent<RectTransform>()->sizeDelta(); }
};

// One row of the table below: the values put into the game, then what the screen must show for
// them.
struct Pushed {
    const char* what;
    float health, armour;
    int ammo, cartridges, perCartridge, grenades, kills;
    float semiAutoRate;
    // What the player reads.
    const char* healthText;
    // A full bar is 380 wide, 3.8 a point, cut to a whole number: 55.6 gives 211.28 and so 211,
    // while the text beside it rounds to 56.
    float healthWidth;
    const char* armourText;
    float armourWidth;
    const char* magazine;
    // Spare magazines times their size plus the loaded rounds, padded to three digits: 2 * 12 + 12
    // shows as 036, and 41 * 30 + 0 as 1230.
    const char* total;
    const char* frags;
    const char* left;
    const char* fireRate;
    // True only when the magazine and the spares are both empty; five rounds without spares, or
    // spares behind an empty magazine, give no warning.
    bool outOfAmmo;
};

TEST(HudDisplay, ShowsWhatIsPushedIntoIt) {
    HudRig f;
    for (const Pushed& c : {
             Pushed{"full health", 100, 100, 12, 2, 12, 3, 0, 0.3f, "100", 380, "100", 380, "12", "036",
                    "000", "10", "_\n_\n_", false},
             Pushed{"dead and empty", 0, 0, 0, 0, 30, 0, 4, 1, "0", 0, "0", 0, "0", "000", "004", "6", "_",
                    true},
             Pushed{"fractions truncate the bar, round the number", 55.6f, 20.4f, 5, 0, 30, 1, 9, 1, "56",
                    211, "20", 77, "5", "005", "009", "1", "_", false},
             Pushed{"four digits are kept; a magazine empty with spares left is no warning", 100, 0, 0, 41,
                    30, 2, 12, 1, "100", 380, "0", 0, "0", "1230", "012", "-2", "_", false},
         }) {
        f.hud->f_health = c.health;
        f.hud->f_armor = c.armour;
        f.hud->i_currentAmmo = c.ammo;
        f.hud->i_currentCartridges = c.cartridges;
        f.hud->i_ammoInCartridge = c.perCartridge;
        f.hud->i_currentGrenades = c.grenades;
        // The kill count is static and not part of this rig, so every case sets it anew.
        HUDProcessing::i_frags_zombies = c.kills;
        f.zi->semiAutoRate = c.semiAutoRate;
        // One frame carries the values to the screen. The same rig serves all the cases, so each
        // also shows that the one before leaves nothing behind, such as the empty warning of the
        // second.
        f.engine.Frame();
        EXPECT_EQ(HudRig::Shows(f.hud->health), c.healthText) << c.what;
        EXPECT_EQ(HudRig::Size(f.hud->healthSld), Vec2(c.healthWidth, 14)) << c.what;
        EXPECT_EQ(HudRig::Shows(f.hud->armor), c.armourText) << c.what;
        EXPECT_EQ(HudRig::Size(f.hud->armorSld), Vec2(c.armourWidth, 14)) << c.what;
        EXPECT_EQ(HudRig::Shows(f.hud->cartridges), c.magazine) << c.what;
        EXPECT_EQ(HudRig::Shows(f.hud->ammo), c.total) << c.what;
        EXPECT_EQ(HudRig::Shows(f.hud->frags), c.frags) << c.what;
        EXPECT_EQ(HudRig::Shows(f.hud->fragsLeft), c.left) << c.what;
        EXPECT_EQ(HudRig::Shows(f.hud->grenades), std::to_string(c.grenades)) << c.what;
        EXPECT_EQ(HudRig::Shows(f.hud->fireRate), c.fireRate) << c.what;
        EXPECT_EQ(f.hud->emptyEffect->activeInHierarchy(), c.outOfAmmo) << c.what;
    }
}

// Every gauge on the screen and clear of the others, from a small phone to a large monitor.
TEST(HudDisplay, GaugesStayOnScreenAndApartAtEverySize) {
    HudRig f;
    struct Screen_ {
        int w, h;
    };
    for (Screen_ s : {Screen_{800, 480}, {1280, 720}, {2560, 1440}}) {
        Screen::width = s.w;
        Screen::height = s.h;
        // The new size takes effect in the layout when a frame runs, so the boxes are read after
        // it.
        f.engine.Frame();
        const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h);
        std::vector<std::pair<std::string, UIRect>> boxes;
        for (Text* t : f.hud->gameObject()->GetComponentsInChildren<Text>()) {
            // Hidden and empty texts draw nothing, so their boxes may lie anywhere.
            if (!t->isActiveAndEnabled() || t->text.empty()) continue;
            UIRect r = t->GetComponent<RectTransform>()->WorldBox();
            EXPECT_GE(r.x, 0) << what << " " << t->gameObject()->name;
            EXPECT_GE(r.y, 0) << what << " " << t->gameObject()->name;
            EXPECT_LE(r.x + r.width, float(s.w) + 0.01f) << what << " " << t->gameObject()->name;
            EXPECT_LE(r.y + r.height, float(s.h) + 0.01f) << what << " " << t->gameObject()->name;
            // The HUD is scaled by the tighter of the two ratios to 1280x720. At 800x480 that is
            // min(0.625, 0.667) = 0.625, so a font of 16 comes out at 10 pixels and just passes.
            EXPECT_GE(float(t->fontSize) * std::min(float(s.w) / 1280, float(s.h) / 720), 9.9f)
                << what << " " << t->gameObject()->name << ": too small to read";
            // Boxes holds the texts already visited, so each pair is compared once. Two boxes
            // overlap when their spans cross on both axes; touching edges are allowed by the
            // strict comparisons.
            for (const auto& [name, o] : boxes)
                EXPECT_FALSE(r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height &&
                             o.y < r.y + r.height)
                    << what << ": " << t->gameObject()->name << " covers " << name;
            boxes.emplace_back(t->gameObject()->name, r);
        }
        // Guards against a pass with hardly any text found.
        EXPECT_GT(boxes.size(), 10u) << what;
    }
    // The screen size is static and would otherwise carry over into later tests.
    Screen::Reset();
}

// A small level with a camera the test turns, and the compass's parts.
struct CompassLevel : LevelFixture {
    GameObject* cam = nullptr;
    CompassLevel() {
        BuildScope scope;
        cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        GameObject* centre = GameObject::Create("Centre");
        centre->tag = "LocationCenter";
        // The centre stands 5.3 above the camera's height of 1.7, so the line to it is not level,
        // yet the expected angles depend on the yaw alone.
        centre->transform()->SetPosition({0, 7, 0});
        hud->compassMarker = GameObject::Create("compassMarker", hud->transform());
        hud->compassScale = GameObject::Create("compassScale", hud->transform());
        hud->compassBack1 = GameObject::Create("compassBack1", hud->transform());
        hud->compassBack2 = GameObject::Create("compassBack2", hud->transform());
    }
    // The camera at `at` looking along the horizontal `yaw` (degrees, 0 is north, 90 east).
    void Look(Vec3 at, float yaw, int frames) {
        // The pose is set once and then held while the frames run: 60 frames leave the compass
        // time to settle, a single one shows where it is straight after the turn.
        cam->transform()->SetPositionAndRotation(at, math::AngleAxis(yaw, math::kUp));
        for (int i = 0; i < frames; ++i)
            engine.Frame();
    }
    // The turn about the z axis in degrees, measured from up to where the rotation carries up. It
    // is signed and jumps between 180 and -180, so callers compare it through DeltaAngle.
    static float Z(const Ref<GameObject>& go) {
        return math::SignedAngle(math::kUp, go->transform()->localRotation() * math::kUp, math::kForward);
    }
};

TEST(HudCompass, NeedlePointsToTheCentreAndScaleToNorthOverAFullTurn) {
    CompassLevel f;
    f.engine.Frame();
    // The centre lies north of the camera (at +z): the needle, pointing down at rest, turns by
    // the yaw plus 180 to point at it, and the scale's north turns opposite the yaw.
    for (float yaw = -180; yaw <= 180; yaw += 30) {
        f.Look({0, 1.7f, -20}, yaw, 60);
        const std::string what = "yaw " + std::to_string(yaw);
        // At yaw 90 the camera looks east and the centre lies to its left. The needle must read
        // 270, the same as -90, a quarter turn clockwise that takes it from down to left.
        EXPECT_NEAR(math::DeltaAngle(CompassLevel::Z(f.hud->compassMarker), yaw + 180), 0, 0.5f) << what;
        EXPECT_NEAR(math::DeltaAngle(CompassLevel::Z(f.hud->compassScale), yaw), 0, 0.5f) << what;
    }
}

TEST(HudCompass, FacingTheCentreTheNeedleHoldsAheadAtEveryHeading) {
    CompassLevel f;
    // Facing the centre the two directions are opposite and their dot product rounds below
    // -1 at some headings; the arc cosine of that is NaN, and the needle would jump.
    f.Look({0, 1.7f, -13.7f}, 0, 60);
    for (float yaw = 0; yaw < 360; yaw += 1) {
        Vec3 ahead = math::AngleAxis(yaw, math::kUp) * math::kForward;
        // Stands the camera 13.7 behind the centre along its own heading, so the centre stays
        // straight ahead: at yaw 90 it is at x = -13.7 looking along +x.
        f.Look(ahead * -13.7f + Vec3(0, 1.7f, 0), yaw, 1);
        Quat q = f.hud->compassMarker->transform()->localRotation();
        ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.z)) << "yaw " << yaw;
        // Half a turn from pointing down is straight up, which means ahead.
        ASSERT_NEAR(math::DeltaAngle(CompassLevel::Z(f.hud->compassMarker), 180), 0, 1) << "yaw " << yaw;
    }
}

TEST(HudAlarms, RestrictedAreaShowsItsCountdownAndProximityGivesWay) {
    HudRig f;
    // Turns the logged alarm events into short texts in the order they happened.
    auto alarms = [] {
        std::vector<std::string> out;
        for (const GameEvent& e : GameEvents::OfType("hud_alarm"))
            out.push_back(e.fields["kind"].get<std::string>() +
                          (e.fields["on"].get<bool>() ? " on" : " off"));
        return out;
    };
    Text* deadzone = f.hud->deadzoneAlarm->GetComponent<Text>();
    EXPECT_FALSE(f.hud->deadzoneAlarm->activeSelf());
    EXPECT_FALSE(f.hud->proximityAlarm->activeSelf());
    f.hud->SetProximityAlarm(true);
    f.engine.Frame();
    EXPECT_TRUE(f.hud->proximityAlarm->activeInHierarchy());
    f.hud->SetDeadzoneAlarm(true, 10);
    f.engine.Frame();
    // A second call with the alarm already on changes only the number; the list at the end holds a
    // single "deadzone on" for both calls.
    f.hud->SetDeadzoneAlarm(true, 9);
    f.engine.Frame();
    EXPECT_TRUE(f.hud->deadzoneAlarm->activeInHierarchy());
    EXPECT_EQ(deadzone->text, "RESTRICTED AREA!\n9");
    EXPECT_FALSE(f.hud->proximityAlarm->activeSelf()) << "the restricted area replaces the warning";
    f.hud->SetDeadzoneAlarm(false, 10);
    f.engine.Frame();
    EXPECT_FALSE(f.hud->deadzoneAlarm->activeInHierarchy());
    // The proximity warning goes off before the restricted area comes on, and it does not return
    // by itself when that ends.
    EXPECT_EQ(alarms(),
              (std::vector<std::string>{"proximity on", "proximity off", "deadzone on", "deadzone off"}));
}

TEST(HudSettings, F2ShowsTheStoredLookSettingsAndEachControlChangesThem) {
    // The lambda captures nothing, as it must to convert to the plain function pointer HudRig
    // takes.
    HudRig f([] {
        prefs::kSensX.Set(3.5f);
        prefs::kInvertY.Set(1.0f);
    });
    f.script().TapKey(KeyCode::F2);
    f.engine.Frame();
    ASSERT_TRUE(f.hud->panels().OnTop(f.hud->settingsMenu.get()));
    EXPECT_FLOAT_EQ(f.hud->sensX->value(), 3.5f);
    // Nothing was stored for this one, so the slider shows the default of 2.
    EXPECT_FLOAT_EQ(f.hud->sensY->value(), 2.0f);
    EXPECT_TRUE(f.hud->invertY->isOn());

    f.hud->sensX->SetValue(5);
    f.hud->sensY->SetValue(0.5f);
    f.hud->invertY->SetIsOn(false);
    EXPECT_FLOAT_EQ(prefs::kSensX.Get(), 5);
    EXPECT_FLOAT_EQ(f.pm->sensitivityX, 5) << "the look changes at once";
    EXPECT_FLOAT_EQ(prefs::kSensY.Get(), 0.5f);
    EXPECT_FLOAT_EQ(f.pm->sensitivityY, 0.5f);
    // Off is stored as -1, not 0, and on as 1.
    EXPECT_FLOAT_EQ(prefs::kInvertY.Get(), -1);
    EXPECT_FLOAT_EQ(f.pm->invertY, -1);
    std::vector<std::string> notes;
    for (const GameEvent& e : GameEvents::OfType("setting"))
        notes.push_back(e.fields["key"].get<std::string>() + "=" +
                        std::to_string(e.fields["value"].get<float>()));
    // The first two notes are for the values stored at the start; SensY, left at its default, has
    // none until its slider moves. The decimals come from std::to_string. The list is checked
    // before the defaults button is pressed, so that press cannot add to it.
    EXPECT_EQ(notes, (std::vector<std::string>{"SensX=3.500000", "InvertY=1.000000", "SensX=5.000000",
                                               "SensY=0.500000", "InvertY=-1.000000"}));

    // The defaults button, found as the player finds it.
    Button* defaults = nullptr;
    for (Button* b : f.hud->settingsMenu->GetComponentsInChildren<Button>())
        if (b->gameObject()->name == "Defaults") defaults = b;
    ASSERT_NE(defaults, nullptr);
    defaults->onClick.Invoke();
    EXPECT_FLOAT_EQ(f.hud->sensX->value(), 2);
    EXPECT_FLOAT_EQ(f.hud->sensY->value(), 2);
    EXPECT_FALSE(f.hud->invertY->isOn());
    EXPECT_FLOAT_EQ(f.pm->sensitivityX, 2);
    EXPECT_FLOAT_EQ(f.pm->sensitivityY, 2);
    EXPECT_FLOAT_EQ(prefs::kInvertY.Get(), -1);
}

TEST(HudDisplay, HidingTheTouchControlsKeepsTheGaugesOnTheHud) {
    // Asked for before the rig is made, so the HUD starts with the touch controls showing.
    HudRig f([] { ZPlayerInput::touchControlsAsked = true; });
    f.engine.Frame();
    ASSERT_TRUE(f.hud->mobControlsContainer->activeInHierarchy());
    Button* hide = nullptr;
    for (Button* b : f.hud->mobControlsContainer->GetComponentsInChildren<Button>())
        if (b->gameObject()->name == "HideControls") hide = b;
    ASSERT_NE(hide, nullptr);
    hide->onClick.Invoke();
    f.engine.Frame();
    EXPECT_FALSE(f.hud->mobControlsContainer->activeInHierarchy());
    // The gauges must hang from the HUD itself, since a child of the hidden container would be
    // inactive along with it.
    EXPECT_EQ(f.hud->mobGauges->transform()->parent(), f.hud->transform());
    EXPECT_EQ(f.hud->mobGauges->GetComponent<RectTransform>()->anchoredPosition(), Vec2(-20, 0));
    EXPECT_TRUE(f.hud->health->isActiveAndEnabled()) << "the health still shows";
    EXPECT_TRUE(f.hud->armor->isActiveAndEnabled());
}

}  // namespace
}  // namespace us::test
