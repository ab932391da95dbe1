// The display half of HUDProcessing: it draws only what other components pushed into its
// fields, and decides nothing of the level's rules.
#include <cstdio>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Saturating.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/ZPlayerInput.h"
#include "game/zombies/ZSpawner.h"

namespace us {

namespace {

std::string D3(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", v);
    return buf;
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

std::string Rounded(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", double(v));
    return buf;
}

void SizeBar(const Ref<Image>& bar, Vec2 size) {
    if (!bar) return;
    if (auto* rt = bar->GetComponent<RectTransform>()) rt->SetSizeDelta(size);
}

// Horizontal, unit length, or zero when there is no horizontal direction.
Vec3 Flat(Vec3 v) {
    v.y = 0;
    return math::Normalize(v);
}

Transform* Of(const Ref<GameObject>& go) {
    return go ? go->transform() : nullptr;
}

}  // namespace

void HUDProcessing::Display() {
    SetText(fireRate, pi && pi->semiAutoRate < 0.5f ? "_\n_\n_" : "_");
    Compass();
    SetText(cartridges, std::to_string(i_currentAmmo));
    SetText(ammo, D3(Saturate(int64_t(i_currentAmmo) + int64_t(i_currentCartridges) * i_ammoInCartridge)));
    i_frags = i_frags_zombies + i_frags_players;
    SetText(frags, D3(i_frags));
    SetText(fragsLeft, std::to_string(ZSpawner::zombiesGoal - i_frags));
    SetText(grenades, std::to_string(i_currentGrenades));

    angle1 += 0.4f;
    if (Transform* t = Of(decor1)) t->SetLocalRotation(math::AngleAxis(angle1, math::kForward));
    if (Transform* t = Of(decor2)) t->SetLocalRotation(math::AngleAxis(-2 * angle1, math::kForward));

    size = {float(int(f_armor * 3.8f)), 14};
    SizeBar(armorSld, size);
    size = {float(int(f_health * 3.8f)), 14};
    SizeBar(healthSld, size);
    SetText(armor, Rounded(f_armor));
    SetText(health, Rounded(f_health));

    if (emptyEffect) {
        const bool empty = SaturatingAdd(i_currentAmmo, i_currentCartridges) <= 0;
        if (empty != emptyEffect->activeSelf()) emptyEffect->SetActive(empty);
    }
    NoteAlarms();
}

void HUDProcessing::Compass() {
    if (!mainCam) return;
    Transform* cam = mainCam->transform();
    Vec3 d = Flat(cam->position() - targetPosition);
    Vec3 f = Flat(cam->forward());
    Vec3 e = compassBack1 ? compassBack1->transform()->localEulerAngles() : Vec3(0);
    // The rotation turning f into north, read as its angle about the vertical in [0, 360).
    float north = math::Repeat(math::SignedAngle(f, nordVector, math::kUp), 360);
    // A dot product of unit vectors can round past 1: unclamped, the arc cosine would give a
    // NaN that the per-frame blend below would then keep for ever.
    float angle = math::Acos(glm::dot(d, f)) * math::kRad2Deg;
    if (d.x * f.z - d.z * f.x < 0) angle = -angle;
    if (Transform* t = Of(compassScale))
        t->SetLocalRotation(math::Nlerp(t->localRotation(), math::AngleAxis(-north, math::kForward), 0.25f));
    if (Transform* t = Of(compassMarker))
        t->SetLocalRotation(math::Nlerp(t->localRotation(), math::AngleAxis(-angle, math::kForward), 0.4f));
    const float turn = e.z + 10 * Time::deltaTime();
    if (Transform* t = Of(compassBack1)) t->SetLocalEulerAngles({e.x, e.y, turn});
    if (Transform* t = Of(compassBack2)) t->SetLocalEulerAngles({-e.x, -e.y, -turn});
}

void HUDProcessing::HideMobileControls() {
    if (mobGauges) {
        Transform* g = mobGauges->transform();
        g->SetParent(transform(), false);
        if (auto* rt = mobGauges->GetComponent<RectTransform>()) rt->SetAnchoredPosition({-20, 0});
    }
    if (mobControlsContainer) mobControlsContainer->SetActive(false);
}

ControlsView HUDProcessing::ControlsInUse() const {
    InputSystem* in = InputSystem::Current();
    const bool touch =
        ZPlayerInput::TouchControlsShown() && (!mobControlsContainer || mobControlsContainer->activeSelf());
    return ControlNames::ViewFor(in ? in->lastDevice() : InputDevice::None, touch);
}

void HUDProcessing::SetProximityAlarm(bool state) {
    if (proximityAlarm) proximityAlarm->SetActive(state);
}

void HUDProcessing::NoteAlarms() {
    // The player's health switches the proximity text itself, so changes are seen here.
    auto note = [](const char* kind, const Ref<GameObject>& alarm, bool& last) {
        const bool now = alarm && alarm->activeSelf();
        if (now == last) return;
        last = now;
        GameEvents::Emit("hud_alarm", {{"kind", kind}, {"on", now}});
    };
    note("proximity", proximityAlarm, proximityShown_);
    note("deadzone", deadzoneAlarm, deadzoneShown_);
}

}  // namespace us
