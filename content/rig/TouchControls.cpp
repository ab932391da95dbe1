/*
 * Builds the on-screen sticks, sprint zone and action buttons, and wires them to the player's
 * input. The handedness preference is read first into a shared flag, which At consults for every
 * control it places. The sticks are handed to the input as objects, while the buttons call it from
 * their pointer events. The whole tree is built even when touch controls are not shown, and is
 * then merely inactive.
 */
#include "content/rig/TouchControls.h"

#include <functional>
#include <string>

#include "engine/ui/Collider2D.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/data/PrefKeys.h"
#include "game/player/SprintUIBtn.h"
#include "game/player/ZPlayerInput.h"

namespace us::content {

namespace {

constexpr Color kPad{1, 1, 1, 0.18f};
constexpr Color kKnob{1, 1, 1, 0.45f};
constexpr Color kButton{0.1f, 0.1f, 0.12f, 0.55f};

// The left-handed layout mirrors every control across the middle of the screen.
bool mirrored = false;

// Anchor and offset must flip together. Mirrored, anchor {1, 0} with offset {-110, 200} becomes
// {0, 0} with {110, 200}, the same distance from the opposite edge. A centred child at {0.5, 0.5}
// with no offset stays where it is.
ui::Placement At(Vec2 anchor, Vec2 position, Vec2 size) {
    if (mirrored) {
        anchor.x = 1 - anchor.x;
        position.x = -position.x;
    }
    return {anchor, anchor, {0.5f, 0.5f}, position, size};
}

// A button that calls `held(true)` when a finger lands on it and `held(false)` when it lifts.
// A finger on a button over the look pad must not also turn the view.
void HoldButton(Transform* parent, const char* name, const char* label, Vec2 anchor, Vec2 position,
                float size, Ref<ZPlayerInput> input, std::function<void(ZPlayerInput&, bool)> held) {
    Image* img = ui::CreateImage(name, parent, At(anchor, position, {size, size}), kButton);
    ui::CreateText("Label", img->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, label, 20,
                   {1, 1, 1, 0.9f});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    // At mirrors its own copy, so this anchor is still the right-handed one: x = 1 means the look
    // pad's side in both layouts.
    bool overPad = anchor.x > 0.5f;  // the look pad's side, mirrored or not
    // The listeners hold their own copies of the reference and the action, since they outlive this
    // call. If the input is gone, the event does nothing.
    trigger->onPointerDown.AddListener([input, held, overPad](PointerEventData&) {
        if (!input) return;
        // The bypass goes on before the action and comes off after the release action, so it
        // covers the whole press.
        if (overPad) input->BypassRightTP(true);
        held(*input, true);
    });
    trigger->onPointerUp.AddListener([input, held, overPad](PointerEventData&) {
        if (!input) return;
        held(*input, false);
        if (overPad) input->BypassRightTP(false);
    });
}

}  // namespace

GameObject* BuildTouchControls(Transform* canvas, ZPlayerInput& input) {
    // Must be set before the first At call. Controls already placed do not follow a later change
    // of the preference; they have to be built again.
    mirrored = prefs::kLeftHanded.Get() != 0;
    GameObject* root =
        ui::CreateRect("MobileControls", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
            ->gameObject();
    Transform* t = root->transform();

    Image* leftBack = ui::CreateImage("LeftStick", t, At({0, 0}, {170, 170}, {190, 190}), kPad);
    leftBack->raycastTarget = false;
    // Parented to its back and centred there, so it moves with the pad and mirroring leaves it in
    // the middle.
    Image* leftThumb =
        ui::CreateImage("LeftThumb", leftBack->transform(), At({0.5f, 0.5f}, {0, 0}, {80, 80}), kKnob);
    leftThumb->raycastTarget = false;
    leftThumb->gameObject()->AddComponent<Collider2D>();
    Image* rightBack = ui::CreateImage("LookPad", t, At({1, 0}, {-330, 170}, {190, 190}), kPad);
    rightBack->raycastTarget = false;
    Image* rightThumb =
        ui::CreateImage("LookThumb", rightBack->transform(), At({0.5f, 0.5f}, {0, 0}, {80, 80}), kKnob);
    rightThumb->raycastTarget = false;
    input.leftTP_back = leftBack->gameObject();
    input.leftTP_thumb = leftThumb->gameObject();
    input.rightTP_back = rightBack->gameObject();
    input.rightTP_thumb = rightThumb->gameObject();

    // Above the stick: drag the knob in to sprint on, again to stop.
    Image* zone = ui::CreateImage("SprintZone", t, At({0, 0}, {170, 345}, {150, 70}), {1, 1, 1, 0.08f});
    zone->raycastTarget = false;
    ui::CreateText("Label", zone->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "SPRINT", 20,
                   {1, 1, 1, 0.8f});
    zone->gameObject()->AddComponent<Collider2D>();
    auto* outline = zone->gameObject()->AddComponent<Outline>();
    outline->effectColor = SprintUIBtn::kIdleColor;
    outline->effectDistance = {2, -2};
    auto* sprint = zone->gameObject()->AddComponent<SprintUIBtn>();
    sprint->JoystickThumbHandle = leftThumb->gameObject();
    sprint->outline = outline;
    sprint->zplayerInput = &input;
    input.sprintUIBtn = sprint;

    // The button listeners share this checked reference rather than the bare address that the
    // sprint zone is given.
    Ref<ZPlayerInput> in(&input);
    HoldButton(t, "FireButton", "FIRE", {1, 0}, {-110, 200}, 130, in,
               [](ZPlayerInput& i, bool s) { i.FiringBurst(s); });
    // A toggle, unlike the other buttons: only the press counts and the release is ignored. An
    // axis at 0 goes to 1, and one above 0.5 goes back to 0.
    HoldButton(t, "AimButton", "AIM", {1, 0}, {-110, 340}, 90, in, [](ZPlayerInput& i, bool s) {
        if (s) i.updateAxis("Aim", i.GetAxis("Aim") > 0.5f ? 0.0f : 1.0f);
    });
    HoldButton(t, "GrenadeButton", "GRENADE", {1, 0}, {-230, 360}, 90, in,
               [](ZPlayerInput& i, bool s) { i.GrenadeThrow(s); });
    HoldButton(t, "KickButton", "KICK", {1, 0}, {-110, 460}, 90, in,
               [](ZPlayerInput& i, bool s) { i.MeleeKick(s); });
    HoldButton(t, "WeaponButton", "WEAPON", {1, 0}, {-230, 480}, 90, in,
               [](ZPlayerInput& i, bool s) { i.updateButton("Weapon", s); });
    // Done last, once the input has all its stick and sprint references, so the controls can be
    // switched on later without rebuilding.
    root->SetActive(ZPlayerInput::TouchControlsShown());
    return root;
}

}  // namespace us::content
