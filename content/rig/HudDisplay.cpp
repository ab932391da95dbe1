/*
 * Builds the level's HUD and the contents of its settings panel in code, storing the widgets that
 * change later in the caller's HUDProcessing. BuildHudDisplay runs one helper per area of the
 * screen on the same canvas, and the helpers set up the starting look without updating it
 * afterwards. BuildSettingsControls works on a separate panel: it adds the FocusNavigator first,
 * since Navigable looks for it there, then the rows and buttons, and calls BuildControlsPage last
 * so that the page covers them. The buttons reach back to HUDProcessing through a Ref that each
 * click tests before use. A Placement gives lower anchor, upper anchor, pivot, offset and size,
 * with y growing upward, so offsets from a top edge are negative.
 */
#include "content/rig/HudDisplay.h"

#include <cmath>
#include <string>

#include "content/rig/Music.h"
#include "content/ui/SettingControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/data/PrefKeys.h"
#include "game/level/ControlsList.h"
#include "game/level/HUDProcessing.h"
#include "game/level/MusicPlayer.h"
#include "game/level/NoticeSounds.h"
#include "game/level/PlayerSettings.h"
#include "game/level/radarAnim.h"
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
    // Without wrapping, a caption keeps to the lines written in its own text however narrow its
    // box is. The restricted area alarm has two lines because of its newline, not its width.
    t->wrap = false;
    t->gameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.8f};
    return t;
}

// A plain picture that takes no pointer hits, so frames, dials and bars laid over or near a
// control do not catch the clicks meant for it. An image that has to block the pointer is made
// with ui::CreateImage directly, as the controls page is.
Image* Mark(const char* name, Transform* parent, const Placement& at, Color c) {
    Image* i = ui::CreateImage(name, parent, at, c);
    i->raycastTarget = false;
    return i;
}

// A labelled bar: the track at full width, the bar over it growing from the left.
void Bar(Transform* parent, float y, const char* label, Color c, Ref<Image>& bar, Ref<Text>& value) {
    // The label's box hangs 20 down from y, while the track and the bar are centred on their own
    // height, hence y - 10 below to line them up. Across, the label takes 0 to 90, the track 90 to
    // 470 and the value starts at 480.
    Label("Label", parent, {{0, 1}, {0, 1}, {0, 1}, {0, y}, {90, 20}}, label, 20, kLabel,
          TextAnchor::MiddleLeft);
    Mark("Track", parent, {{0, 1}, {0, 1}, {0, 0.5f}, {90, y - 10}, {380, 14}}, kTrack);
    // Same place and size as the track, and made after it so that it is drawn on top. The pivot on
    // the left edge keeps that end fixed when the bar's width or scale changes.
    bar = Mark(label, parent, {{0, 1}, {0, 1}, {0, 0.5f}, {90, y - 10}, {380, 14}}, c);
    value = Label("Value", parent, {{0, 1}, {0, 1}, {0, 1}, {480, y}, {60, 20}}, "", 20, kValue,
                  TextAnchor::MiddleLeft);
}

void Gauges(Transform* root, HUDProcessing& hud) {
    // The group the touch controls' hide button moves: it spans the screen, the gauges sit in it.
    RectTransform* group = ui::CreateRect("mobGauges", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    hud.mobGauges = group->gameObject();
    // Both bars hang under the group, not under the canvas, so moving or hiding mobGauges takes
    // them along. The box is 56 high, room for two rows 28 apart.
    RectTransform* g =
        ui::CreateRect("Gauges", group->transform(), {{0, 1}, {0, 1}, {0, 1}, {20, -16}, {540, 56}});
    Bar(g->transform(), 0, "HEALTH", {0.85f, 0.15f, 0.12f, 1}, hud.healthSld, hud.health);
    Bar(g->transform(), -28, "ARMOUR", {0.25f, 0.55f, 0.95f, 1}, hud.armorSld, hud.armor);
}

void Ammunition(Transform* root, HUDProcessing& hud) {
    // The box is pinned to the bottom right corner. The magazine count, the fire mode and the
    // total are anchored to its right side and the grenades to its left, so a change of the box's
    // width moves the two sets apart without touching their own offsets.
    RectTransform* g = ui::CreateRect("Ammunition", root, {{1, 0}, {1, 0}, {1, 0}, {-24, 20}, {340, 110}});
    Transform* t = g->transform();
    // The right edge stops 40 short of the box, leaving 30 for the fire mode and a gap of 10.
    // Right alignment makes a longer number grow to the left, away from the fire mode.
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
    // A child of the canvas and not of the ammunition box, so its offset counts from the screen's
    // corner: the box ends at 20 + 110 = 130 and the warning starts at 136.
    Text* empty = Label("emptyEffect", root, {{1, 0}, {1, 0}, {1, 0}, {-24, 136}, {200, 30}}, "OUT OF AMMO",
                        24, {1, 0.25f, 0.2f, 1}, TextAnchor::MiddleRight);
    empty->gameObject()->AddComponent<BlinkText>();
    // Hidden from the start; hud.emptyEffect is the handle by which it can be shown. The whole
    // object is switched, so the text, its outline and its blinking go on and off together.
    empty->gameObject()->SetActive(false);
    hud.emptyEffect = empty->gameObject();
}

void Kills(Transform* root, HUDProcessing& hud) {
    // Captions are 70 wide from the left and figures 90 wide from the right, which fills the 160
    // of the box exactly. Widening either one means widening the box, or they overlap.
    RectTransform* g = ui::CreateRect("Kills", root, {{1, 1}, {1, 1}, {1, 1}, {-16, -66}, {160, 60}});
    Transform* t = g->transform();
    Label("KillsLabel", t, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {70, 28}}, "KILLS", 20, kLabel,
          TextAnchor::MiddleRight);
    hud.frags = Label("frags", t, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {90, 28}}, "000", 24, kValue,
                      TextAnchor::MiddleRight);
    Label("LeftLabel", t, {{0, 1}, {0, 1}, {0, 1}, {0, -30}, {70, 28}}, "LEFT", 20, kLabel,
          TextAnchor::MiddleRight);
    hud.fragsLeft = Label("fragsLeft", t, {{1, 1}, {1, 1}, {1, 1}, {0, -30}, {90, 28}}, "0", 24,
                          {0.95f, 0.8f, 0.3f, 1}, TextAnchor::MiddleRight);
}

// The compass: two counter-turning backs, a scale of the four points turned to north, and a
// needle whose image points down at rest, so that a turn of 180 degrees points it ahead.
void CompassDial(Transform* root, HUDProcessing& hud) {
    RectTransform* g = ui::CreateRect("Compass", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -76}, {96, 96}});
    Transform* t = g->transform();
    // Both backs share this placement, centred on the dial with the pivot in the middle, so
    // turning them in opposite directions keeps them in place. Any other pivot would make them
    // swing round the centre.
    const Placement centre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {62, 62}};
    hud.compassBack1 = Mark("compassBack1", t, centre, {0.1f, 0.12f, 0.14f, 0.55f})->gameObject();
    hud.compassBack2 = Mark("compassBack2", t, centre, {0.1f, 0.12f, 0.14f, 0.55f})->gameObject();
    RectTransform* scale =
        ui::CreateRect("compassScale", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96}});
    // Offsets from the dial's centre, north up and east to the right. A letter's box is 20 wide,
    // so 38 + 10 = 48 just reaches the edge of the 96 wide scale. The letters are children of the
    // scale and turn with it as one.
    const struct {
        const char* letter;
        Vec2 at;
    } points[] = {{"N", {0, 38}}, {"E", {38, 0}}, {"S", {0, -38}}, {"W", {-38, 0}}};
    for (const auto& p : points)
        Label(p.letter, scale->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, p.at, {20, 20}},
              p.letter, 16, p.letter[0] == 'N' ? Color{1, 0.35f, 0.3f, 1} : kLabel, TextAnchor::MiddleCenter);
    hud.compassScale = scale->gameObject();
    // The needle's own box is centred on the dial, so it turns about the hub although its parts
    // hang to one side.
    RectTransform* needle =
        ui::CreateRect("compassMarker", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 64}});
    // The pivot at the top edge makes the shaft hang from the centre down to -28. The tip starts
    // at -26 and ends at -34, overlapping the shaft by 2 so that no gap shows between them.
    Mark("Shaft", needle->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {4, 28}},
         {0.95f, 0.8f, 0.3f, 1});
    Mark("Tip", needle->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, -26}, {10, 8}},
         {0.95f, 0.8f, 0.3f, 1});
    Mark("Hub", needle->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {8, 8}}, kValue);
    hud.compassMarker = needle->gameObject();
}

// The two alarms start at the same height, 216 below the top, so they would cover each other if
// shown together. Only these two are stored in hud; the third warning is not.
void Alarms(Transform* root, HUDProcessing& hud) {
    Text* deadzone = Label("deadzoneAlarm", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -216}, {440, 80}},
                           "RESTRICTED AREA!\n10", 32, {1, 0.2f, 0.15f, 1}, TextAnchor::MiddleCenter);
    hud.deadzoneAlarm = deadzone->gameObject();
    Text* proximity =
        Label("proximityAlarm", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -216}, {440, 40}},
              "RESTRICTED AREA AHEAD: TURN BACK", 24, {1, 0.75f, 0.2f, 1}, TextAnchor::MiddleCenter);
    hud.proximityAlarm = proximity->gameObject();
    // Shown by the rig's collector while it presses into a barrier.
    Label("mustClearWarning", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -300}, {380, 40}},
          "CLEAR THE AREA FIRST", 24, {1, 0.75f, 0.2f, 1}, TextAnchor::MiddleCenter);
}

// The pictures of the radar's hub: a ring whose bright arc grows from a quarter to the whole.
std::vector<std::shared_ptr<Sprite>> HubPictures() {
    // Painted on the first call and kept, so later calls return the same sprites and no texture is
    // made twice.
    static const std::vector<std::shared_ptr<Sprite>> pictures = [] {
        std::vector<std::shared_ptr<Sprite>> out;
        const int size = 48;
        for (int frame = 0; frame < 4; ++frame) {
            auto tex = std::make_shared<Texture2D>(size, size, Color{0, 0, 0, 0});
            // Frames 0 to 3 get arcs of 90, 180, 270 and 360 degrees.
            const float arc = 90.0f * float(frame + 1);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    // The half added to x and y measures from the middle of the pixel, which keeps
                    // the ring symmetrical about the centre of an even-sized picture.
                    const float dx = float(x) + 0.5f - size / 2.0f, dy = float(y) + 0.5f - size / 2.0f;
                    const float r = std::sqrt(dx * dx + dy * dy);
                    if (r < 17 || r > 22) continue;
                    // atan2 gives -180 to 180, and Repeat brings that to 0 up to 360 so that one
                    // comparison with the arc is enough. An angle of -90 becomes 270, which is dim
                    // in the first three frames and bright in the last.
                    const float a = math::Repeat(std::atan2(dy, dx) * math::kRad2Deg, 360);
                    const float glow = a < arc ? 0.9f : 0.25f;
                    // The alpha fades over one pixel at both rims to soften the edge. At r = 17.5
                    // the factor is 0.5, so a bright pixel gets 0.45; at r = 19.5 it would be 2.5
                    // and is clamped to 1, giving the full 0.9.
                    tex->SetPixel(x, y, {0.45f, 1, 0.6f, glow * math::Clamp01(std::min(r - 17, 22 - r))});
                }
            out.push_back(Sprite::Create(tex));
        }
        return out;
    }();
    return pictures;
}

// The radar under the gauges: a ring, the sweep line with the blip on it (85 units from the
// centre at rest, out to 122 for a pack close by), and two turning marks at the hub.
void RadarDial(Transform* root, HUDProcessing& hud) {
    RectTransform* g = ui::CreateRect("Radar", root, {{0, 1}, {0, 1}, {0, 1}, {20, -96}, {260, 260}});
    // The dial is laid out in units of a 260 box and shown at 0.7, about 182 on the canvas. With
    // the pivot in the top left corner the scaling leaves that corner where it was placed. The
    // distances below are all in the unscaled units.
    g->transform()->SetLocalScale({0.7f, 0.7f, 1});
    Transform* t = g->transform();
    const Color ring{0.3f, 0.9f, 0.45f, 0.5f};
    // The dial's face as strips of a circle: a solid disc out of plain rectangles.
    const float face = 124, strip = 8;
    // The strip centres run from -120 to 120 in steps of 8, so they stay inside the radius and the
    // root below is never taken of a negative number. The strips meet without overlapping, which
    // matters because they are translucent and an overlap would show as a darker line.
    for (float y = -face + strip / 2; y < face; y += strip) {
        // Half the chord at this height: at y = 0 the strip is 248 wide, at y = 120 the root of
        // 15376 - 14400 gives about 31, so about 62 wide.
        const float half = std::sqrt(face * face - y * y);
        Mark("Face", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {2 * half, strip}},
             {0.02f, 0.08f, 0.04f, 0.55f});
    }
    for (float radius : {85.0f, 125.0f})
        for (int i = 0; i < 48; ++i) {
            // 48 steps of 7.5 degrees make the full circle.
            const float a = 7.5f * float(i);
            RectTransform* arm =
                ui::CreateRect("Ring", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1}});
            // Turning the arm about the centre carries the dash to its place on the circle and
            // also lays it along the tangent, so no sine or cosine is needed. The dash length
            // follows the radius, 7.65 at 85 and 11.25 at 125, which keeps the gaps in proportion
            // on both rings.
            arm->transform()->SetLocalRotation(math::AngleAxis(a, math::kForward));
            Mark("Dash", arm->transform(),
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, radius}, {radius * 0.09f, 2}}, ring);
        }
    // The line and the blip are children of this small centred box, so one rotation of the sweep
    // moves both, while the blip's distance is its own local y.
    RectTransform* sweep =
        ui::CreateRect("Sweep", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, 4}});
    Mark("Line", sweep->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {3, 125}},
         {0.4f, 1, 0.55f, 0.85f});
    Image* blip = Mark("Blip", sweep->transform(),
                       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 85}, {14, 14}}, {1, 0.3f, 0.2f, 1});
    Image* hub = Mark("radarAnim", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {48, 48}}, {1, 1, 1, 1});
    auto* anim = hub->gameObject()->AddComponent<radarAnim>();
    anim->img = hub;
    anim->sprites = HubPictures();
    // Gives the hub a picture at once, so it does not depend on the animation having taken a step.
    // HubPictures always holds four, so front() is valid.
    hub->sprite = anim->sprites.front();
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
// compass, above the alarms.
void Sound(Transform* root) {
    // On an object of its own: whatever tunes the music's source (the slow motion) finds
    // that source alone there, never the HUD's alarm and finish sounds.
    GameObject::Create("Music", root)->AddComponent<MusicPlayer>()->musics = LevelMusic();
    auto* notices = root->gameObject()->AddComponent<NoticeSounds>();
    GameObject* effects = GameObject::Create("NoticeEffects", root);
    auto* source = effects->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 0;
    notices->effects = effects;
    notices->headShotClip = HeadshotNotice();
    // The caption fills the space from -180 to -210: the compass ends at -76 - 96 = -172 and the
    // alarms begin at -216. A taller caption or a lower compass needs the alarms moved too.
    notices->caption = Label("noticeCaption", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -180}, {400, 30}},
                             "", 22, {0.95f, 0.8f, 0.3f, 1}, TextAnchor::MiddleCenter);
}

}  // namespace

// Fills the widget references in hud, so it has to run before anything reads them. All parts go
// straight under the canvas, and where two overlap the later call is drawn on top.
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

namespace {

// Rows are 34 high and 40 apart, which leaves 6 between them.
constexpr Vec2 kRowSize{410, 34};
constexpr float kFirstRowY = 140, kRowStep = 40;

// The navigator of the panel learns each row as it is made, in the order the focus walks.
void Navigable(Transform* panel, Selectable* control, RectTransform* row) {
    // The row goes in beside the control so that the focus can refer to the whole line and not
    // just the control's own box. A panel without a navigator is accepted, and the row is then
    // simply not reachable this way.
    if (auto* nav = panel->gameObject()->GetComponent<FocusNavigator>()) nav->items.push_back({control, row});
}

}  // namespace

// Makes the row's box and its label only. The caller adds the control to the returned box and
// registers it for the focus.
RectTransform* SettingsRow(Transform* panel, const char* name, const char* label, int column, int row) {
    // Column 0 is centred at -220 and any other at 220, so the rows span -425 to -15 and 15 to 425
    // with 30 between the columns. Row 0 sits at y = 140 and row 3 at 140 - 3 * 40 = 20.
    const float x = column == 0 ? -kRowSize.x / 2 - 15 : kRowSize.x / 2 + 15;
    RectTransform* r = ui::CreateRect(name, panel,
                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {x, kFirstRowY - kRowStep * float(row)}, kRowSize});
    Label("Label", r->transform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {8, 0}, {220, 30}}, label, 18, kValue,
          TextAnchor::MiddleLeft);
    return r;
}

void BuildSettingsControls(Transform* panel, HUDProcessing& hud) {
    // First, so that it is drawn under the rows.
    Image* frame = Mark("Focus", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kRowSize},
                        {0.95f, 0.8f, 0.3f, 0.2f});
    frame->gameObject()->AddComponent<Outline>()->effectColor = {0.95f, 0.8f, 0.3f, 0.9f};
    auto* nav = panel->gameObject()->AddComponent<FocusNavigator>();
    nav->frame = frame->GetComponent<RectTransform>();
    nav->showAtOnce = true;
    Ref<HUDProcessing> target(&hud);

    // Look and aim on the left, sound on the right, in the order the settings list them.
    for (int column = 0; column < 2; ++column)
        Label("Heading", panel,
              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {column == 0 ? -kRowSize.x / 2 - 15 : kRowSize.x / 2 + 15, 182},
               {kRowSize.x, 28}},
              PlayerSettings::Title(column == 0 ? PlayerSettings::Group::LookAndAim : PlayerSettings::Group::Sound),
              18, kLabel, TextAnchor::MiddleLeft);
    // One counter per column, so each column fills from the top without holes even if the groups
    // are mixed in the list. Two sound settings with an aim setting between them still get rows 0
    // and 1 on the right.
    int rows[2] = {0, 0};
    for (const PlayerSettings::Setting& setting : PlayerSettings::All()) {
        const int column = setting.group == PlayerSettings::Group::LookAndAim ? 0 : 1;
        RectTransform* r = SettingsRow(panel, setting.name, setting.label, column, rows[column]++);
        Navigable(panel, BuildSettingControl(r, setting, hud.settingsRows, {18, true}), r);
    }
    // Called after the loop, once BuildSettingControl has been given hud.settingsRows for every
    // setting.
    hud.AdoptSettingsRows();

    // Close, the bindings, and the defaults last: up from the first row lands on the defaults.
    Button* close = ui::CreateButton("Close", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-190, 14}, {170, 40}},
                                     "Close");
    close->onClick.AddListener([target] {
        if (target) target->CloseSettings();
    });
    // The order of items is the order of the focus walk, so a new button belongs here at the place
    // where it should be reached, whatever its position on screen.
    nav->items.push_back({close, close->GetComponent<RectTransform>()});
    Button* controls = ui::CreateButton("Controls", panel,
                                        {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {170, 40}}, "Controls");
    controls->onClick.AddListener([target] {
        if (target) target->ShowControlsPage(true);
    });
    nav->items.push_back({controls, controls->GetComponent<RectTransform>()});
    Button* defaults = ui::CreateButton("Defaults", panel,
                                        {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {190, 14}, {170, 40}}, "Defaults");
    defaults->onClick.AddListener([target] {
        if (target) target->setDefaultSettings();
    });
    nav->items.push_back({defaults, defaults->GetComponent<RectTransform>()});
    Label("Hint", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 62}, {860, 24}},
          "Tab or arrows choose, Left and Right change, Enter switches. Esc, B or F2 closes.", 16, kLabel,
          TextAnchor::MiddleCenter);
    // Has to stay after everything else on the panel, since the page covers it by being drawn
    // later.
    BuildControlsPage(panel, hud);
}

// Fills the panel with an opaque page holding the list of bindings and a Back button, and leaves
// it switched off. The page has its own navigator with Back as its one item, apart from the
// panel's.
void BuildControlsPage(Transform* panel, HUDProcessing& hud) {
    // Over the window's rows, and as opaque, so that only the page is seen and pressed.
    Image* page = ui::CreateImage("controlsPage", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                  {0.05f, 0.05f, 0.07f, 1});
    Transform* t = page->transform();
    Label("Title", t, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 44}}, "Controls", 30,
          {0.95f, 0.85f, 0.3f, 1}, TextAnchor::MiddleCenter);
    // The list between the column heads and the Back button; the heads share its columns.
    constexpr float kSide = 40, kTop = 104, kBottom = 116;  // ten whole lines between
    // The heads end at 74 + 28 = 102 below the top, 2 above the list. They are inset by kSide on
    // both sides like the list, so the same fractions of the width fall on the same columns.
    RectTransform* heads =
        ui::CreateRect("Heads", t, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -kTop + 30}, {-2 * kSide, 28}});
    // The list puts the devices' heads over their columns.
    auto head = [&](const char* text, float from, float to) {
        return Label("Head", heads->transform(), {{from, 0}, {to, 1}, {0, 0.5f}, {8, 0}, {-12, 0}}, text, 16,
                     kLabel, TextAnchor::MiddleLeft);
    };
    head("ACTION", 0, 0.34f);
    Text* keysHead = head("KEY OR MOUSE", 0.34f, 0.68f);
    Text* padHead = head("GAMEPAD", 0.68f, 1);
    // Spans the columns of both other device heads, so it can be read only while those two are
    // hidden. All three are handed to the list below.
    Text* touchHead = head("TOUCH", 0.34f, 1);
    // The window stretches with the page. Shrinking it by 104 + 116 = 220 and raising its centre
    // by (116 - 104) / 2 = 6 leaves exactly kTop above and kBottom below at any page height.
    Image* window = ui::CreateImage(
        "Bindings", t,
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (kBottom - kTop) / 2}, {-2 * kSide, -(kTop + kBottom)}},
        {0, 0, 0, 0.3f});
    // Cuts the content off at the window's edges, so scrolled lines do not run over the heads or
    // the Back button.
    window->gameObject()->AddComponent<RectMask2D>();
    // Starts with no height. The anchors and pivot on the top edge mean that it grows downward
    // once given a height, with the first line staying at the top.
    RectTransform* content =
        ui::CreateRect("Content", window->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto* scroll = window->gameObject()->AddComponent<ScrollRect>();
    scroll->viewport = window->rectTransform();
    scroll->content = content;
    auto* list = page->gameObject()->AddComponent<ControlsList>();
    list->scroll = scroll;
    list->keysHead = keysHead;
    list->padHead = padHead;
    list->touchHead = touchHead;
    list->hud = &hud;

    // Placed exactly where Back goes and created before it, so the highlight lies under the
    // button.
    Image* frame =
        Mark("Focus", t, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {170, 40}}, {0.95f, 0.8f, 0.3f, 0.2f});
    frame->gameObject()->AddComponent<Outline>()->effectColor = {0.95f, 0.8f, 0.3f, 0.9f};
    auto* nav = page->gameObject()->AddComponent<FocusNavigator>();
    nav->frame = frame->GetComponent<RectTransform>();
    nav->showAtOnce = true;
    Ref<HUDProcessing> target(&hud);
    Button* back = ui::CreateButton("Back", t, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {170, 40}}, "Back");
    back->onClick.AddListener([target] {
        if (target) target->ShowControlsPage(false);
    });
    nav->items.push_back({back, back->GetComponent<RectTransform>()});
    list->hint = Label("Hint", t, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 62}, {860, 24}}, "", 16, kLabel,
                       TextAnchor::MiddleCenter);
    // Switched off only after the page is fully built, so the settings rows are what the panel
    // shows first.
    page->gameObject()->SetActive(false);
    hud.controlsPage = page->gameObject();
}

}  // namespace us::content
