/*
 * Builds the perk side of the player rig: HUD ring, choice panel, body glow, sounds and the
 * redeemer's two templates. BuildPerks makes one PerksProcessor, fills in its objects, template
 * names and clips, then lets BuildRing, BuildPanel and BuildGlow create their parts and hand them
 * back through the processor's fields. Control returns by the button listeners, which call the
 * processor through a checked Ref, and by the glow material, whose emission PerkGlowShell reads
 * each frame. The crosshair and aim target must already be set on PlayerMovement when BuildPerks
 * runs. RegisterPerkTemplates ties the missile and blast names to their builder functions.
 */
#include "content/rig/PerkPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/rig/Bursts.h"
#include "content/rig/Weapons.h"
#include "engine/audio/Signal.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIPanel.h"
#include "game/menus/BlinkText.h"
#include "game/perks/PerksProcessor.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"

namespace us::content {

namespace {

constexpr Color kGold{0.95f, 0.8f, 0.3f, 1};

// The glow around the player: shown only while its material glows, as bright and as
// opaque as the glow, with a light of its colour on the ground about the feet.
class PerkGlowShell : public Component {
public:
    // The shell is required, since its material is the input; the disc and the light may be
    // missing and are then skipped.
    Ref<MeshRenderer> shell, disc;
    Ref<Light> light;

    // Nothing is passed in: the glow is read back from the shell's shared material, so whoever
    // sets the emission need not know of the disc or the light.
    void LateUpdate() override {
        if (!shell || !shell->sharedMaterial()) return;
        Material& m = *shell->sharedMaterial();
        Color e = m.GetColor("_EmissionColor");
        // The brightest channel stands for the whole glow. The threshold also keeps the divisions
        // by peak further down away from zero.
        const float peak = std::max({e.r, e.g, e.b});
        const bool on = peak > 0.02f;
        shell->SetEnabled(on);
        if (disc) disc->SetEnabled(on);
        // Alpha grows with the glow and stops at 0.3: a peak of 2 gives 0.14, and the cap is
        // reached at about 4.3. The base colour stays black, so the hue comes from the emission
        // alone.
        m.SetColor("_Color", {0, 0, 0, std::clamp(peak * 0.07f, 0.0f, 0.3f)});
        if (light) {
            light->SetEnabled(on);
            if (on) {
                // Splits the emission into a hue with its brightest channel at 1 and a separate
                // strength. An emission of (2, 1, 0) gives the colour (1, 0.5, 0) and an intensity
                // of 1.2; from a peak of 5 upwards the intensity stays at 3.
                light->color = {e.r / peak, e.g / peak, e.b / peak, 1};
                light->intensity = std::min(peak, 5.0f) * 0.6f;
            }
        }
    }
};

// The redeemer's missile flies straight on until it meets something, then stops there out
// of sight (its template is cleared a moment later).
class RedeemerFlight : public Component {
public:
    float speed = 34;
    // Set once on impact and not cleared here, so a landed missile neither moves nor casts rays
    // again.
    bool landed = false;

    void Update() override {
        if (landed) return;
        Transform* t = transform();
        const float step = speed * Time::deltaTime();
        RaycastHit hit;
        // The ray is as long as this frame's step, so the missile cannot jump through a thin wall
        // between two frames: at 60 frames a second it covers about 0.57 units. Triggers do not
        // stop it, nor do layers outside the mask.
        if (Physics::Raycast(t->position(), t->forward(), hit, step, LayerMask::GetMask({"Default", "Water"}),
                             QueryTriggerInteraction::Ignore)) {
            t->SetPosition(hit.point);
            landed = true;
            // The object itself stays alive at the point of impact; just its visible parts are
            // switched off, children included.
            for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>())
                r->SetEnabled(false);
            for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>())
                p->emission.enabled = false;
            return;
        }
        t->SetPosition(t->position() + t->forward() * step);
    }
};

// Drawn on the first call and then shared by the faint ring and the gold fill, so the two line up
// exactly.
std::shared_ptr<Sprite> RingSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        const int n = 128;
        auto tex = std::make_shared<Texture2D>(n, n, Color{1, 1, 1, 0});
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres are mapped to -1..1 on both axes, hence the half: x = 0 gives
                // about -0.992 and x = 127 gives 0.992, so the ring is centred.
                const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // A band from 0.74 to 0.98 of the radius, soft by a pixel at both rims.
                const float px = 2.0f / n;
                // The product of two ramps, one rising from the inner rim and one falling to the
                // outer. A pixel is 2/128 = 0.0156 wide here, so r = 0.75 gives 0.01 / 0.0156 =
                // 0.64, r = 0.86 gives 1, and both rims themselves give 0.
                const float a = std::clamp((r - 0.74f) / px, 0.0f, 1.0f) * std::clamp((0.98f - r) / px, 0.0f, 1.0f);
                tex->SetPixel(x, y, {1, 1, 1, a});
            }
        return Sprite::Create(tex);
    }();
    return sprite;
}

// The dark outline keeps the text readable over a bright scene, as these labels have no backing of
// their own.
Text* Label(const char* name, Transform* parent, const ui::Placement& at, const std::string& text, int size,
            Color c) {
    Text* t = ui::CreateText(name, parent, at, text, size, c, TextAnchor::MiddleCenter);
    t->gameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.8f};
    return t;
}

// The charge ring, right of the screen under the kills, with how to open the panel beside
// it; a tap on it opens the panel.
void BuildRing(Transform* canvas, PerksProcessor& perks) {
    // Measured from the top right corner. The ring's left edge lies 24 + 80 = 104 from the
    // screen's edge, so the READY label, which ends at 112, leaves a gap of 8. Both are centred
    // 172 down: 132 + 40 and 160 + 12. Move them together.
    const ui::Placement at{{1, 1}, {1, 1}, {1, 1}, {-24, -132}, {80, 80}};
    Image* back = ui::CreateImage("PerkRing", canvas, at, {1, 1, 1, 0.22f});
    back->sprite = RingSprite();
    auto* button = back->gameObject()->AddComponent<Button>();
    button->targetGraphic = back;
    Ref<PerksProcessor> target(&perks);
    button->onClick.AddListener([target] {
        if (target) target->PerkButtonPress();
    });
    // Stretched over the whole of the faint ring by its anchors, so it follows any change to that
    // ring's size.
    Image* fill = ui::CreateImage("perkCircle", back->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                  kGold);
    fill->sprite = RingSprite();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = 0;
    // The fill covers the button's own image, so it must let taps through to the ring behind it.
    fill->raycastTarget = false;
    fill->SetFillAmount(0);
    Label("Charge", fill->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "0%", 20,
          {1, 1, 1, 1});
    perks.perkCircle = fill;
    // The ring itself reads READY; beside it, how to open the panel (the perks write it).
    Text* ready =
        Label("perkReady", canvas, {{1, 1}, {1, 1}, {1, 1}, {-112, -160}, {150, 24}}, "", 20, kGold);
    ready->gameObject()->AddComponent<BlinkText>();
    ready->gameObject()->SetActive(false);
    perks.perkReady = ready->gameObject();
}

struct PerkLabel {
    const char* title;
    const char* line;
};
// Rows are matched to perks by index alone: BuildPanel uses the same i for kPerkNames, for this
// table and for Initiate. Keep the processor's order. A larger kPerkCount would still compile, but
// the added rows would hold null pointers.
const PerkLabel kLabels[PerksProcessor::kPerkCount] = {
    {"REDEEMER", "a missile that kills every zombie"},
    {"ALL AMMO", "every gun full, grenades back"},
    {"FEAR", "zombies run from you"},
    {"AIR STRIKE", "cluster bombs around you"},
    {"FIRE BULLETS", "every hit sets them alight"},
    {"UNDEAD", "no zombie can hurt you"},
};

// Builds the panel complete but hidden, and leaves showing it to the processor, which gets the
// panel and its buttons.
void BuildPanel(Transform* canvas, PerksProcessor& perks) {
    Image* bg = ui::CreateImage("perksPanel", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {780, 430}},
                                {0.05f, 0.05f, 0.07f, 0.92f});
    Transform* panel = bg->transform();
    ui::CreateText("Title", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -18}, {-40, 44}}, "PERKS", 30, kGold);
    Ref<PerksProcessor> target(&perks);
    const float w = 230, h = 120, gap = 20;
    for (int i = 0; i < PerksProcessor::kPerkCount; ++i) {
        const int col = i % 3, row = i / 3;
        // Three columns by two rows about the panel's centre. Perk 0 sits at (-250, 60) and perk
        // 4, in column 1 of row 1, at (0, -80). A row is 3 * 230 + 2 * 20 = 730 wide, inside the
        // panel's 780.
        const Vec2 centre{(float(col) - 1) * (w + gap), 60 - float(row) * (h + gap)};
        Button* b = ui::CreateButton(PerksProcessor::kPerkNames[size_t(i)], panel,
                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, centre, {w, h}}, "",
                                     {0.2f, 0.22f, 0.25f, 1});
        // The button's own label is hidden because a title and a line of text replace it. This
        // comes before those two are created, so the search cannot find one of them instead.
        if (Text* t = b->GetComponentInChildren<Text>(true)) t->gameObject()->SetActive(false);
        ui::CreateText("Name", b->transform(), {{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, 0}}, kLabels[i].title,
                       24, kGold);
        ui::CreateText("Line", b->transform(), {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 4}, {-20, 0}},
                       kLabels[i].line, 16, {0.9f, 0.9f, 0.9f, 1});
        // The index is captured by value, so each button keeps its own perk after the loop has
        // moved on.
        b->onClick.AddListener([target, i] {
            if (target) target->Initiate(i);
        });
        // Added in loop order, so the buttons stand in the list in the order of the perk indices.
        perks.perkButtons.emplace_back(b->gameObject());
    }
    ui::CreateText("Hint", panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {-40, 24}},
                   "A perk fires when the ring reads READY, each once a level.  Esc or B closes.", 16,
                   {0.75f, 0.78f, 0.8f, 1});
    // The choice stops the game (slow motion): the panel takes every device; Back closes it.
    auto* owner = bg->gameObject()->AddComponent<UIPanel>();
    Ref<PerksProcessor> processor(&perks);
    // Back goes through the processor instead of hiding the panel directly, so that the
    // processor's state is not left behind; when that state is not set, Back does nothing.
    owner->onBack = [processor] {
        if (processor && processor->state) processor->ChangeState();
    };
    bg->gameObject()->SetActive(false);
    perks.perksPanel = bg->gameObject();
}

void BuildGlow(GameObject* body, PerksProcessor& perks) {
    GameObject* glow = GameObject::Create("PerkGlow", body->transform());
    glow->layer = LayerMask::NameToLayer("Ignore Raycast");
    // One material for both shell and disc, so a single change of emission lights the two
    // together. It starts fully transparent.
    auto mat = std::make_shared<Material>(Color{0, 0, 0, 0}, "PerkGlow");
    mat->transparent = true;
    mat->unlit = true;
    auto* shellObj = GameObject::Create("GlowShell", glow->transform());
    shellObj->layer = glow->layer;
    shellObj->transform()->SetLocalPosition({0, 0.95f, 0});
    auto* shell = shellObj->AddComponent<MeshRenderer>();
    shell->mesh = Mesh::Capsule(0.55f, 2.1f, 16);
    shell->SetSharedMaterial(mat);
    shell->shadowCastingMode = ShadowCastingMode::Off;
    auto* discObj = GameObject::Create("GlowDisc", glow->transform());
    discObj->layer = glow->layer;
    discObj->transform()->SetLocalPosition({0, 0.02f, 0});
    auto* disc = discObj->AddComponent<MeshRenderer>();
    disc->mesh = Mesh::Cylinder(1.2f, 0.02f, 24);
    disc->SetSharedMaterial(mat);
    disc->shadowCastingMode = ShadowCastingMode::Off;
    auto* lightObj = GameObject::Create("GlowLight", glow->transform());
    lightObj->transform()->SetLocalPosition({0, 1.2f, 0});
    auto* light = lightObj->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 6;
    auto* keeper = glow->AddComponent<PerkGlowShell>();
    keeper->shell = shell;
    keeper->disc = disc;
    keeper->light = light;
    // All three start switched off, so nothing shows before PerkGlowShell has first read the
    // material.
    shell->SetEnabled(false);
    disc->SetEnabled(false);
    light->SetEnabled(false);
    // The glow has to be set on this renderer's shared material, since that is the one
    // PerkGlowShell reads.
    perks.ggRenderer = shell;
}

// ---- sounds ----

AudioClipPtr RedeemerLaunch() {
    // Synthesised on the first call and kept for the life of the process, as are the other clips
    // below; later calls return the same one.
    static const AudioClipPtr clip = [] {
        Signal s = Signal::Noise(1.5f, NoiseColor::Pink, 21);
        s.BandPass(900, 0.8f).FadeIn(0.4f).Mix(Signal::Sweep(300, 1400, 1.5f, Wave::Saw).Gain(0.25f), 0, 1);
        return s.FadeOut(0.3f).Normalize(0.8f).ToClip("redeemer_launch");
    }();
    return clip;
}

AudioClipPtr RedeemerBlastSound() {
    static const AudioClipPtr clip = [] {
        Signal s = Signal::Noise(4.0f, NoiseColor::Brown, 23);
        // A rumble that darkens as the filter closes from 1600 to 120 Hz, over a sine falling from
        // 70 to 22 Hz. Normalize comes last, after the distortion and echo have changed the level,
        // so that it sets the final peak.
        s.LowPassSweep(1600, 120).Mix(Signal::Sweep(70, 22, 2.5f, Wave::Sine), 0, 0.9f).Decay(1.4f);
        return s.Distort(2.5f).Echo(0.35f, 0.35f, 3).Normalize(0.95f).ToClip("redeemer_blast");
    }();
    return clip;
}

AudioClipPtr AllAmmoSound() {
    static const AudioClipPtr clip = [] {
        Signal s = Signal::Noise(0.12f, NoiseColor::White, 25);
        s.BandPass(2600, 3).Decay(0.05f);
        // Silence sets the full length, and the parts are laid into it: three clicks at 0, 0.12
        // and 0.24 s, each 0.12 s long so that they follow on without overlap, then a rising tone
        // from 0.4 to 0.75 s.
        Signal out = Signal::Silence(0.9f);
        for (int i = 0; i < 3; ++i)
            out.Mix(s, 0.12f * float(i), 0.8f);
        out.Mix(Signal::Sweep(660, 1320, 0.35f, Wave::Triangle).Envelope({0.01f, 0.1f, 0.6f, 0.2f}), 0.4f, 0.5f);
        return out.Normalize(0.8f).ToClip("all_ammo");
    }();
    return clip;
}

AudioClipPtr FearSound() {
    static const AudioClipPtr clip = [] {
        Signal s = Signal::Sweep(880, 620, 1.6f, Wave::Saw);
        // The second saw runs about a semitone above the first, 932 against 880 Hz at the start
        // and 660 against 620 at the end, so the pair grates all the way down.
        s.Mix(Signal::Sweep(932, 660, 1.6f, Wave::Saw), 0, 0.8f).BandPass(1200, 1.2f).Tremolo(7, 0.5f);
        return s.Envelope({0.05f, 0.4f, 0.6f, 0.8f}).Echo(0.2f, 0.4f, 3).Normalize(0.7f).ToClip("fear");
    }();
    return clip;
}

AudioClipPtr FireAmmoSound() {
    static const AudioClipPtr clip = [] {
        Signal s = Signal::Noise(1.2f, NoiseColor::Pink, 27);
        s.LowPassSweep(400, 4000).Tremolo(13, 0.4f).Envelope({0.05f, 0.3f, 0.7f, 0.5f});
        // The rising saw is mixed in after the tremolo and envelope, so it climbs steadily while
        // the noise flickers.
        return s.Mix(Signal::Sweep(110, 220, 1.0f, Wave::Saw).Gain(0.2f), 0, 1).Normalize(0.75f).ToClip("fire_ammo");
    }();
    return clip;
}

AudioClipPtr UndeadSound() {
    static const AudioClipPtr clip = [] {
        // A low minor chord swelling and fading: a held breath of the dead.
        Signal s = Signal::Tone(Signal::MidiToHz(45), 2.0f, Wave::Saw);
        // Notes 45, 48 and 52 are about 110, 131 and 165 Hz: root, minor third and fifth. The
        // upper two are quieter, so the root leads.
        s.Mix(Signal::Tone(Signal::MidiToHz(48), 2.0f, Wave::Saw), 0, 0.7f)
            .Mix(Signal::Tone(Signal::MidiToHz(52), 2.0f, Wave::Saw), 0, 0.6f)
            .LowPass(900)
            .Envelope({0.6f, 0.4f, 0.7f, 0.9f});
        return s.Normalize(0.7f).ToClip("undead");
    }();
    return clip;
}

void BuildRocket(GameObject& g) {
    // Along +z: the body, the nose ahead and two crossed fins at the tail.
    static const std::shared_ptr<Mesh> body = [] {
        // Merge is given raw pointers, so these locals must own the shapes until it returns.
        const std::shared_ptr<Mesh> tube = Mesh::Cylinder(0.22f, 2.4f, 14), nose = Mesh::Cone(0.22f, 0.7f, 14),
                                    finH = Mesh::Box({0.9f, 0.05f, 0.5f}), finV = Mesh::Box({0.05f, 0.9f, 0.5f});
        // The turn applies first and the shift second, so each position is in the rocket's own
        // axes and not in the turned ones.
        auto place = [](Vec3 at, Quat turn) { return glm::translate(Mat4(1.0f), at) * glm::mat4_cast(turn); };
        // A quarter turn about x brings the upright tube and cone to point along +z. The nose
        // starts at 1.2, half the tube's length of 2.4; the fins, 0.5 deep about -1.0, reach just
        // past the tail at -1.2.
        return Mesh::Merge({{tube.get(), place({0, 0, 0}, math::Euler(90, 0, 0))},
                            {nose.get(), place({0, 0, 1.2f}, math::Euler(90, 0, 0))},
                            {finH.get(), place({0, 0, -1.0f}, math::Identity())},
                            {finV.get(), place({0, 0, -1.0f}, math::Identity())}});
    }();
    auto mat = std::make_shared<Material>(Color{0.78f, 0.8f, 0.82f, 1}, "Redeemer");
    auto* mr = g.AddComponent<MeshRenderer>();
    mr->mesh = body;
    mr->SetSharedMaterial(mat);
    GameObject* tail = GameObject::Create("Exhaust", g.transform());
    tail->transform()->SetLocalPosition({0, 0, -1.3f});
    // The half turn makes the exhaust spray backwards, against the flight.
    tail->transform()->SetLocalRotation(math::Euler(0, 180, 0));
    auto* ps = tail->AddComponent<ParticleSystem>();
    ps->main.loop = true;
    ps->main.startLifetime = 0.6f;
    ps->main.startSpeed = 6;
    ps->main.startSize = 0.5f;
    ps->main.startColor = {1, 0.75f, 0.3f, 1};
    // At 120 particles a second living 0.6 s, about 72 are alive at once, so the cap does not thin
    // the trail.
    ps->main.maxParticles = 200;
    ps->emission.rateOverTime = 120;
    ps->shape.angle = 6;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = {1, 0.8f, 0.35f, 1};
    ps->colorOverLifetime.end = {0.4f, 0.4f, 0.4f, 0};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 0.6f;
    ps->sizeOverLifetime.end = 2.5f;
    auto* light = tail->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1, 0.7f, 0.3f, 1};
    light->intensity = 2;
    light->range = 10;
    // It goes on the root, so that moving it carries the exhaust along and its search through the
    // children on landing finds every part.
    g.AddComponent<RedeemerFlight>();
}

// A burst of particles that grows as it fades, on a child turned to spray upwards.
void Burst(GameObject& parent, const char* name, Color c, int count, float speed, float size, float life,
           float gravity, float angle) {
    GameObject* go = GameObject::Create(name, parent.transform());
    // A quarter turn back about x points the child's +z upwards, so the burst's angle is measured
    // from the vertical.
    go->transform()->SetLocalRotation(math::Euler(-90, 0, 0));
    ParticleSystem& ps = BuildBurst(*go, c, count, speed, size, life, gravity, angle, 0.2f);
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.start = 1;
    ps.sizeOverLifetime.end = 2.5f;
}

// Far larger than a grenade's: a white-hot flash, a rising fireball, a dark column of smoke,
// a ring of dust along the ground and a light seen across the map.
void BuildRedeemerBlast(GameObject& g) {
    // Negative gravity makes the fireball and the smoke climb. The core has none and the shortest
    // life, so it is gone while the smoke, with 5 s, still hangs.
    Burst(g, "Fireball", {1, 0.65f, 0.25f, 1}, 90, 14, 3.0f, 1.2f, -0.2f, 75);
    Burst(g, "Core", {1, 0.95f, 0.8f, 1}, 30, 6, 4.0f, 0.5f, 0, 90);
    Burst(g, "Smoke", {0.2f, 0.19f, 0.18f, 0.85f}, 70, 6, 4.5f, 5.0f, -0.15f, 40);
    GameObject* ring = GameObject::Create("DustRing", g.transform());
    // The dust starts 0.8 below the blast's centre, and its angle of 89 degrees from the vertical
    // sends it out almost flat.
    ring->transform()->SetLocalPosition({0, -0.8f, 0});
    Burst(*ring, "Dust", {0.45f, 0.4f, 0.33f, 0.8f}, 80, 18, 2.5f, 2.5f, 0, 89);
    GameObject* flash = GameObject::Create("Flash", g.transform());
    auto* light = flash->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1, 0.8f, 0.5f, 1};
    light->intensity = 8;
    light->range = 60;
    // The light alone is removed early; the bursts are left to the blast object that holds them.
    Destroy(flash, 0.6f);
}

}  // namespace

// Call it after the HUD is built: BuildRig sets the aim target and BuildHud the crosshair, and
// both are read here.
void BuildPerks(GameObject& rig, Transform* canvas, GameObject* body, PlayerMovement& pm) {
    GameObject* holder = GameObject::Create("Perks", rig.transform());
    auto* perks = holder->AddComponent<PerksProcessor>();
    perks->aimObject = pm.aimTarget;
    perks->player = body;
    perks->redeemerRocketPrefab = kRedeemerRocket;
    perks->redeemerExplosionPrefab = kRedeemerBlast;
    perks->airStrikePrefab = kAirStrikeTemplate;
    // Asking for the clips here means they are synthesised while the rig is built, not in the
    // middle of play when a perk first fires.
    perks->redeemerPre = RedeemerLaunch();
    perks->redeemerSound = RedeemerBlastSound();
    perks->allAmmoClip = AllAmmoSound();
    perks->fearClip = FearSound();
    perks->fireAmmoClip = FireAmmoSound();
    perks->undeadClip = UndeadSound();
    perks->crosshair = pm.pl_crosshair;
    BuildRing(canvas, *perks);
    // After the ring, so that the open panel is drawn over it.
    BuildPanel(canvas, *perks);
    BuildGlow(body, *perks);
}

// The names must be the ones BuildPerks gives the processor, which holds the templates by name and
// not by pointer.
void RegisterPerkTemplates() {
    Resources::Register(kRedeemerRocket, BuildRocket);
    Resources::Register(kRedeemerBlast, BuildRedeemerBlast);
}

}  // namespace us::content
