// The level's HUD as laid out on screens from a small landscape phone to 1440p and tall
// portrait ones, with and without the touch controls and at the HUD scale's ends: its parts lie
// whole on the screen and clear of each other, and its texts fit their boxes and stay tall
// enough to read. The HUD scale the player sets takes effect at once and stays for the next
// level; a window turned while playing gets the layout of its new shape.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

// The smallest text a player reads on the HUD, in screen pixels, at a HUD scale of 1, and the
// smallest print of the panels, read with the game held still.
constexpr float kMinTextPixels = 12, kMinPanelTextPixels = 10;

struct Screenful {
    int width, height;
};
const Screenful kScreens[] = {{800, 480}, {1280, 720}, {2560, 1440}, {2400, 1080}, {720, 1280}, {1080, 2400}};

std::string Name(Screenful s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

struct Box {
    std::string name;
    UIRect r;
};

bool Overlap(const UIRect& a, const UIRect& b) {
    const float x = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float y = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return x > 0.5f && y > 0.5f;  // edges may touch
}

struct LayoutRig : PlayerFixture {
    HUDProcessing* hud = nullptr;
    Transform* canvas = nullptr;

    LayoutRig(Screenful screen, bool touch, float scale, bool leftHanded = false) : PlayerFixture(false) {
        Screen::SetResolution(screen.width, screen.height, false);
        ZPlayerInput::touchControlsAsked = touch;
        prefs::kHudScale.Set(scale);
        prefs::kLeftHanded.Set(leftHanded ? 1 : 0);
        Respawn();
    }
    void Respawn() {
        if (rig) {
            Destroy(rig);
            engine.Frame();
        }
        Spawn({0, 0, 0});
        hud = rig->GetComponentInChildren<HUDProcessing>();
        canvas = hud->transform();
        // Everything that can be on the screen at once: the out-of-ammunition warning, the
        // restricted-area alarm, the barrier's warning and the perk ring's hint.
        hud->i_currentAmmo = hud->i_currentCartridges = 0;
        hud->SetDeadzoneAlarm(true, 10);
        for (const char* name : {"mustClearWarning", "perkReady"})
            canvas->Find(name)->gameObject()->SetActive(true);
        Frames(2);
    }
    ~LayoutRig() {
        Screen::Reset();
        ZPlayerInput::touchControlsAsked = false;
    }
    RectTransform* At(const std::string& path) const {
        Transform* t = canvas->Find(path);
        return t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
    }
    // The parts that must stay clear of each other: each text of the gauges, the ammunition and
    // the kills, the dials, the alarms and buttons, and the touch controls when shown.
    std::vector<Box> Parts() const {
        std::vector<Box> out;
        for (const char* group : {"mobGauges/Gauges", "Ammunition", "Kills"})
            for (Transform* child : canvas->Find(group)->children())
                // A bar lies on its track.
                if (child->gameObject() != hud->healthSld->gameObject() &&
                    child->gameObject() != hud->armorSld->gameObject())
                    out.push_back({std::string(group) + "/" + child->gameObject()->name,
                                   child->gameObject()->GetComponent<RectTransform>()->WorldBox()});
        for (const char* part : {"Radar", "Compass", "Pause", "PerkRing", "perkReady", "emptyEffect",
                                 "deadzoneAlarm", "mustClearWarning", "noticeCaption"})
            if (At(part)->gameObject()->activeInHierarchy()) out.push_back({part, At(part)->WorldBox()});
        if (hud->mobControlsContainer->activeSelf())
            for (Transform* child : hud->mobControlsContainer->transform()->children())
                out.push_back({child->gameObject()->name,
                               child->gameObject()->GetComponent<RectTransform>()->WorldBox()});
        return out;
    }
    // The texts a player reads, by what they say.
    std::vector<Text*> Texts() const {
        std::vector<Text*> out;
        for (const char* part : {"mobGauges", "Ammunition", "Kills", "PerkRing", "perkReady", "Pause",
                                 "emptyEffect", "deadzoneAlarm", "mustClearWarning", "MobileControls"})
            for (Text* t : canvas->Find(part)->gameObject()->GetComponentsInChildren<Text>())
                if (!t->text.empty() && t->gameObject()->name != "fireRate") out.push_back(t);
        return out;
    }
};

// On the screen, in pixels: the size its box is drawn at.
float Pixels(Text* t) {
    RectTransform* rt = t->GetComponent<RectTransform>();
    return float(t->fontSize) * rt->WorldBox().height / rt->rect().height;
}

void ExpectReadable(Text* t, float minPixels, const std::string& at) {
    RectTransform* rt = t->GetComponent<RectTransform>();
    const std::string what = at + ": \"" + t->text + "\" (" + t->gameObject()->name + ")";
    EXPECT_GE(Pixels(t), minPixels) << what << " is too small to read";
    if (!t->wrap) {
        EXPECT_LE(t->preferredWidth(), rt->rect().width + 0.5f) << what << " runs out of its box";
    } else {
        EXPECT_LE(t->preferredHeight(), rt->rect().height + 0.5f) << what << " runs out of its box";
    }
}

void ExpectOnScreen(const UIRect& r, const std::string& what) {
    const float slack = 0.5f;
    EXPECT_TRUE(r.x >= -slack && r.y >= -slack && r.x + r.width <= float(Screen::width) + slack &&
                r.y + r.height <= float(Screen::height) + slack)
        << what << " is cut by the screen at (" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
}

TEST(HudLayout, PartsStayOnScreenApartAndReadable) {
    const struct {
        bool touch, leftHanded;
        const char* name;
    } controls[] = {{false, false, ""}, {true, false, " touch"}, {true, true, " left-handed touch"}};
    for (Screenful screen : kScreens)
        for (const auto& c : controls)
            for (float scale : {1.0f, HUDProcessing::kMinHudScale, HUDProcessing::kMaxHudScale}) {
                const std::string at = Name(screen) + c.name + " at scale " + std::to_string(scale);
                SCOPED_TRACE(at);
                LayoutRig f(screen, c.touch, scale, c.leftHanded);
                const std::vector<Box> parts = f.Parts();
                for (const Box& b : parts)
                    ExpectOnScreen(b.r, b.name);
                for (size_t i = 0; i < parts.size(); ++i)
                    for (size_t j = i + 1; j < parts.size(); ++j)
                        EXPECT_FALSE(Overlap(parts[i].r, parts[j].r))
                            << parts[i].name << " overlaps " << parts[j].name;
                for (Text* t : f.Texts())
                    ExpectReadable(t, kMinTextPixels * std::min(scale, 1.0f), at);
            }
}

// The hide button moves the gauges' group left, into the room the stick leaves.
TEST(HudLayout, WithTheTouchControlsHiddenEveryTextStaysOnScreen) {
    for (Screenful screen : {Screenful{1280, 720}, Screenful{800, 480}, Screenful{720, 1280}})
        for (float scale : {1.0f, HUDProcessing::kMinHudScale, HUDProcessing::kMaxHudScale}) {
            SCOPED_TRACE(Name(screen) + " at scale " + std::to_string(scale));
            LayoutRig f(screen, true, scale);
            const UIRect hide = f.At("MobileControls/HideControls")->WorldBox();
            f.script().TouchDown(1, hide.center()).After(1).TouchUp(1, hide.center());
            f.Frames(3);
            ASSERT_FALSE(f.hud->mobControlsContainer->activeSelf());
            int seen = 0;
            for (Text* t : f.canvas->gameObject()->GetComponentsInChildren<Text>())
                if (!t->text.empty()) {
                    ExpectOnScreen(t->GetComponent<RectTransform>()->WorldBox(), "\"" + t->text + "\"");
                    ++seen;
                }
            EXPECT_GT(seen, 10);
            for (const Box& b : f.Parts())
                ExpectOnScreen(b.r, b.name);
        }
}

TEST(HudLayout, PanelsFitEveryScreenWithTheirTextsWhole) {
    for (Screenful screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        LayoutRig f(screen, false, HUDProcessing::kMaxHudScale);
        for (const char* name :
             {"startMenu", "helpMenu", "settingsMenu", "pauseMenu", "finishMenu", "failMenu", "perksPanel"}) {
            GameObject* panel = f.canvas->Find(name)->gameObject();
            panel->SetActive(true);
            f.Frames(1);
            ExpectOnScreen(panel->GetComponent<RectTransform>()->WorldBox(), name);
            for (Text* t : panel->GetComponentsInChildren<Text>())
                if (!t->text.empty()) ExpectReadable(t, kMinPanelTextPixels, std::string(name));
            panel->SetActive(false);
        }
        // The settings rows, in one column or two, each clear of the others.
        std::vector<Box> rows;
        for (Transform* row : f.hud->settingsMenu->transform()->children())
            if (row->gameObject()->activeInHierarchy() && row->gameObject()->name != "Focus" &&
                row->gameObject()->name != "Title" && row->gameObject()->name != "Text")
                rows.push_back(
                    {row->gameObject()->name, row->gameObject()->GetComponent<RectTransform>()->WorldBox()});
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(Overlap(rows[i].r, rows[j].r)) << rows[i].name << " overlaps " << rows[j].name;
    }
}

TEST(HudLayout, TheScaleSettingResizesTheHudAtOnceButNotTheSettingsWindow) {
    LayoutRig f({1280, 720}, false, 1);
    f.script().TapKey(KeyCode::F2);
    f.Frames(1);
    ASSERT_TRUE(f.hud->panels().OnTop(f.hud->settingsMenu.get()));
    const UIRect gauges = f.At("mobGauges/Gauges")->WorldBox(), ammo = f.At("Ammunition")->WorldBox();
    const UIRect window = f.hud->settingsMenu->GetComponent<RectTransform>()->WorldBox();

    f.hud->hudScale->SetValue(1.5f);
    f.Frames(1);
    const UIRect grown = f.At("mobGauges/Gauges")->WorldBox(), grownAmmo = f.At("Ammunition")->WorldBox();
    EXPECT_NEAR(grown.width, gauges.width * 1.5f, 0.5f);
    EXPECT_NEAR(grown.height, gauges.height * 1.5f, 0.5f);
    EXPECT_NEAR(grownAmmo.width, ammo.width * 1.5f, 0.5f);
    // Each keeps to its corner.
    EXPECT_NEAR(grown.x, gauges.x * 1.5f, 0.5f);
    EXPECT_NEAR(grownAmmo.x + grownAmmo.width, 1280 - (1280 - ammo.x - ammo.width) * 1.5f, 0.5f);
    const UIRect after = f.hud->settingsMenu->GetComponent<RectTransform>()->WorldBox();
    EXPECT_NEAR(after.width, window.width, 0.5f) << "the window stays as it was";
    EXPECT_FLOAT_EQ(prefs::kHudScale.Get(), 1.5f);
    float noted = 0;
    for (const GameEvent& e : GameEvents::OfType("setting"))
        if (e.fields["key"] == "hudScale") noted = e.fields["value"].get<float>();
    EXPECT_FLOAT_EQ(noted, 1.5f);

    // The next level starts at it, its slider showing it; the defaults bring back 1.
    f.Respawn();
    EXPECT_NEAR(f.At("mobGauges/Gauges")->WorldBox().width, grown.width, 0.5f);
    f.script().TapKey(KeyCode::F2);
    f.Frames(1);
    EXPECT_FLOAT_EQ(f.hud->hudScale->value(), 1.5f);
    f.hud->setDefaultSettings();
    f.Frames(1);
    EXPECT_NEAR(f.At("mobGauges/Gauges")->WorldBox().width, gauges.width, 0.5f);
}

TEST(HudLayout, AWindowTurnedWhilePlayingTakesTheLayoutOfItsShape) {
    const char* parts[] = {"mobGauges/Gauges", "Radar",    "Compass", "Kills",
                           "Ammunition",       "PerkRing", "Pause"};
    struct Turn {
        Screenful from, to;
    };
    for (const Turn& turn : {Turn{{1280, 720}, {720, 1280}}, Turn{{720, 1280}, {1280, 720}}}) {
        SCOPED_TRACE(Name(turn.from) + " to " + Name(turn.to));
        std::vector<UIRect> built;
        {
            LayoutRig f(turn.to, false, 1);
            for (const char* part : parts)
                built.push_back(f.At(part)->WorldBox());
        }
        LayoutRig turned(turn.from, false, 1);
        Screen::SetResolution(turn.to.width, turn.to.height, false);
        turned.Frames(2);
        for (size_t i = 0; i < std::size(parts); ++i) {
            const char* part = parts[i];
            const UIRect a = turned.At(part)->WorldBox(), b = built[i];
            EXPECT_NEAR(a.x, b.x, 0.5f) << part;
            EXPECT_NEAR(a.y, b.y, 0.5f) << part;
            EXPECT_NEAR(a.width, b.width, 0.5f) << part;
            EXPECT_NEAR(a.height, b.height, 0.5f) << part;
        }
    }
}

}  // namespace
}  // namespace us::test
