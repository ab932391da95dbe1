#include "content/rig/HudDisplay.h"

#include <cmath>

#include "content/rig/Music.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "game/level/HUDProcessing.h"
#include "game/level/MusicPlayer.h"
#include "game/level/NoticeSounds.h"
#include "game/level/radarProcessing.h"
#include "game/menus/BlinkText.h"

namespace us::content {

namespace {

using ui::Placement;

constexpr Color kLabel{0.75f, 0.78f, 0.8f, 1};
constexpr Color kValue{1, 1, 1, 1};
constexpr Color kTrack{0, 0, 0, 0.55f};

// Readable over any scene: every HUD text gets a dark border.
Text* Label(const char* name, Transform* parent, const Placement& at, const char* text, int size, Color c,
            TextAnchor align) {
    Text* t = ui::CreateText(name, parent, at, text, size, c, align);
    t->wrap = false;
    t->gameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.8f};
    return t;
}

Image* Mark(const char* name, Transform* parent, const Placement& at, Color c) {
    Image* i = ui::CreateImage(name, parent, at, c);
    i->raycastTarget = false;
    return i;
}

// A labelled bar: the track at full width, the bar over it growing from the left.
void Bar(Transform* parent, float y, const char* label, Color c, Ref<Image>& bar, Ref<Text>& value) {
    Label("Label", parent, {{0, 1}, {0, 1}, {0, 1}, {0, y}, {90, 20}}, label, 20, kLabel,
          TextAnchor::MiddleLeft);
    Mark("Track", parent, {{0, 1}, {0, 1}, {0, 0.5f}, {90, y - 10}, {380, 14}}, kTrack);
    bar = Mark(label, parent, {{0, 1}, {0, 1}, {0, 0.5f}, {90, y - 10}, {380, 14}}, c);
    value = Label("Value", parent, {{0, 1}, {0, 1}, {0, 1}, {480, y}, {60, 20}}, "", 20, kValue,
                  TextAnchor::MiddleLeft);
}

void Gauges(Transform* root, HUDProcessing& hud) {
    RectTransform* g = ui::CreateRect("Gauges", root, {{0, 1}, {0, 1}, {0, 1}, {20, -16}, {540, 56}});
    Bar(g->transform(), 0, "HEALTH", {0.85f, 0.15f, 0.12f, 1}, hud.healthSld, hud.health);
    Bar(g->transform(), -28, "ARMOUR", {0.25f, 0.55f, 0.95f, 1}, hud.armorSld, hud.armor);
}

void Ammunition(Transform* root, HUDProcessing& hud) {
    RectTransform* g = ui::CreateRect("Ammunition", root, {{1, 0}, {1, 0}, {1, 0}, {-24, 20}, {340, 110}});
    Transform* t = g->transform();
    hud.cartridges = Label("cartridges", t, {{1, 0}, {1, 0}, {1, 0}, {-40, 30}, {140, 56}}, "0", 48, kValue,
                           TextAnchor::LowerRight);
    hud.fireRate = Label("fireRate", t, {{1, 0}, {1, 0}, {1, 0}, {0, 38}, {30, 56}}, "_", 18,
                         {0.95f, 0.8f, 0.3f, 1}, TextAnchor::LowerCenter);
    Label("AmmoLabel", t, {{1, 0}, {1, 0}, {1, 0}, {-100, 0}, {66, 26}}, "TOTAL", 20, kLabel,
          TextAnchor::MiddleRight);
    hud.ammo = Label("ammo", t, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {90, 26}}, "000", 22, kValue,
                     TextAnchor::MiddleRight);
    Label("GrenadeLabel", t, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {110, 26}}, "GRENADES", 20, kLabel,
          TextAnchor::MiddleLeft);
    hud.grenades = Label("grenades", t, {{0, 0}, {0, 0}, {0, 0}, {112, 0}, {40, 26}}, "0", 22, kValue,
                         TextAnchor::MiddleLeft);
    Text* empty = Label("emptyEffect", root, {{1, 0}, {1, 0}, {1, 0}, {-24, 136}, {300, 30}}, "OUT OF AMMO",
                        24, {1, 0.25f, 0.2f, 1}, TextAnchor::MiddleRight);
    empty->gameObject()->AddComponent<BlinkText>();
    empty->gameObject()->SetActive(false);
    hud.emptyEffect = empty->gameObject();
}

void Kills(Transform* root, HUDProcessing& hud) {
    RectTransform* g = ui::CreateRect("Kills", root, {{1, 1}, {1, 1}, {1, 1}, {-16, -66}, {220, 60}});
    Transform* t = g->transform();
    Label("KillsLabel", t, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {120, 28}}, "KILLS", 20, kLabel,
          TextAnchor::MiddleRight);
    hud.frags = Label("frags", t, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {90, 28}}, "000", 24, kValue,
                      TextAnchor::MiddleRight);
    Label("LeftLabel", t, {{0, 1}, {0, 1}, {0, 1}, {0, -30}, {120, 28}}, "LEFT", 20, kLabel,
          TextAnchor::MiddleRight);
    hud.fragsLeft = Label("fragsLeft", t, {{1, 1}, {1, 1}, {1, 1}, {0, -30}, {90, 28}}, "0", 24,
                          {0.95f, 0.8f, 0.3f, 1}, TextAnchor::MiddleRight);
}

// The compass: two counter-turning backs, a scale of the four points turned to north, and a
// needle whose image points down at rest, so that a turn of 180 degrees points it ahead.
void CompassDial(Transform* root, HUDProcessing& hud) {
    RectTransform* g = ui::CreateRect("Compass", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, {96, 96}});
    Transform* t = g->transform();
    const Placement centre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {62, 62}};
    hud.compassBack1 = Mark("compassBack1", t, centre, {0.1f, 0.12f, 0.14f, 0.55f})->gameObject();
    hud.compassBack2 = Mark("compassBack2", t, centre, {0.1f, 0.12f, 0.14f, 0.55f})->gameObject();
    RectTransform* scale =
        ui::CreateRect("compassScale", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96}});
    const struct {
        const char* letter;
        Vec2 at;
    } points[] = {{"N", {0, 38}}, {"E", {38, 0}}, {"S", {0, -38}}, {"W", {-38, 0}}};
    for (const auto& p : points)
        Label(p.letter, scale->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, p.at, {20, 20}},
              p.letter, 16, p.letter[0] == 'N' ? Color{1, 0.35f, 0.3f, 1} : kLabel, TextAnchor::MiddleCenter);
    hud.compassScale = scale->gameObject();
    RectTransform* needle =
        ui::CreateRect("compassMarker", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 64}});
    Mark("Shaft", needle->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {4, 28}},
         {0.95f, 0.8f, 0.3f, 1});
    Mark("Tip", needle->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, -26}, {10, 8}},
         {0.95f, 0.8f, 0.3f, 1});
    Mark("Hub", needle->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {8, 8}}, kValue);
    hud.compassMarker = needle->gameObject();
}

void Alarms(Transform* root, HUDProcessing& hud) {
    Text* deadzone =
        Label("deadzoneAlarm", root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {640, 80}},
              "RESTRICTED AREA!\n10", 32, {1, 0.2f, 0.15f, 1}, TextAnchor::MiddleCenter);
    hud.deadzoneAlarm = deadzone->gameObject();
    Text* proximity =
        Label("proximityAlarm", root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {640, 40}},
              "RESTRICTED AREA AHEAD: TURN BACK", 24, {1, 0.75f, 0.2f, 1}, TextAnchor::MiddleCenter);
    hud.proximityAlarm = proximity->gameObject();
}

// The radar under the gauges: a ring, the sweep line with the blip on it (85 units from the
// centre at rest, out to 122 for a pack close by), and two turning marks at the hub.
void RadarDial(Transform* root, HUDProcessing& hud) {
    RectTransform* g =
        ui::CreateRect("Radar", root, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {20 + 91, -96 - 91}, {260, 260}});
    g->transform()->SetLocalScale({0.7f, 0.7f, 1});
    Transform* t = g->transform();
    const Color ring{0.3f, 0.9f, 0.45f, 0.5f};
    // The dial's face as strips of a circle: a solid disc out of plain rectangles.
    const float face = 124, strip = 8;
    for (float y = -face + strip / 2; y < face; y += strip) {
        const float half = std::sqrt(face * face - y * y);
        Mark("Face", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {2 * half, strip}},
             {0.02f, 0.08f, 0.04f, 0.55f});
    }
    for (float radius : {85.0f, 125.0f})
        for (int i = 0; i < 48; ++i) {
            const float a = 7.5f * float(i);
            RectTransform* arm =
                ui::CreateRect("Ring", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1}});
            arm->transform()->SetLocalRotation(math::AngleAxis(a, math::kForward));
            Mark("Dash", arm->transform(),
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, radius}, {radius * 0.09f, 2}}, ring);
        }
    RectTransform* sweep =
        ui::CreateRect("Sweep", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, 4}});
    Mark("Line", sweep->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {3, 125}},
         {0.4f, 1, 0.55f, 0.85f});
    Image* blip = Mark("Blip", sweep->transform(),
                       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 85}, {14, 14}}, {1, 0.3f, 0.2f, 1});
    hud.decor1 = Mark("decor1", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {22, 22}},
                      {0.4f, 1, 0.55f, 0.6f})
                     ->gameObject();
    hud.decor2 =
        Mark("decor2", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {12, 12}}, {0.9f, 1, 0.9f, 0.8f})
            ->gameObject();
    auto* radar = g->gameObject()->AddComponent<radarProcessing>();
    radar->radar = sweep->gameObject();
    radar->marker = blip->gameObject();
}

// The music and the notices play flat from the HUD; the notices' caption sits under the
// compass, out of the way of the alarms.
void Sound(Transform* root) {
    root->gameObject()->AddComponent<MusicPlayer>()->musics = LevelMusic();
    auto* notices = root->gameObject()->AddComponent<NoticeSounds>();
    GameObject* effects = GameObject::Create("NoticeEffects", root);
    auto* source = effects->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 0;
    notices->effects = effects;
    notices->headShotClip = HeadshotNotice();
    notices->caption = Label("noticeCaption", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -116}, {400, 30}}, "",
                             22, {0.95f, 0.8f, 0.3f, 1}, TextAnchor::MiddleCenter);
}

}  // namespace

void BuildHudDisplay(Transform* canvas, HUDProcessing& hud) {
    Gauges(canvas, hud);
    Ammunition(canvas, hud);
    Kills(canvas, hud);
    CompassDial(canvas, hud);
    RadarDial(canvas, hud);
    Alarms(canvas, hud);
    Sound(canvas);
}

}  // namespace us::content

namespace us::content {

void BuildSettingsControls(Transform* panel, HUDProcessing& hud) {
    auto row = [&](const char* label, float y) {
        Label("Label", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {-20, y}, {220, 30}}, label, 18, kValue,
              TextAnchor::MiddleRight);
    };
    auto slider = [&](const char* name, float y) {
        Slider* s = ui::CreateSlider(name, panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, y}, {240, 22}},
                                     0.2f, 8, 2);
        return Ref<Slider>(s);
    };
    row("Look sensitivity X", 80);
    hud.sensX = slider("sensX", 80);
    row("Look sensitivity Y", 40);
    hud.sensY = slider("sensY", 40);
    row("Invert vertical look", 0);
    hud.invertY =
        ui::CreateToggle("invertY", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {26, 26}}, "");
    Button* defaults = ui::CreateButton("Defaults", panel,
                                        {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {170, 48}}, "Defaults");
    Ref<HUDProcessing> target(&hud);
    defaults->onClick.AddListener([target] {
        if (target) target->setDefaultSettings();
    });
    Label("Hint", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 90}, {560, 24}}, "Press F2 to close.", 16,
          kLabel, TextAnchor::MiddleCenter);
}

}  // namespace us::content
