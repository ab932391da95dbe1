/*
 * Builds the touch controls as UI objects under the HUD canvas and ties them to the player's
 * input. The sticks are handed to the input as objects, while the buttons take pointer events and
 * call the input themselves. Stick bases, sprint zone and buttons start without size or place:
 * TouchLayout finds them by name under the root and lays them out, so it is added after the last
 * control.
 */
#include "content/rig/TouchControls.h"

#include <functional>
#include <memory>
#include <string>

#include "content/rig/TouchLayout.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/data/PrefKeys.h"
#include "game/player/ControlNames.h"
#include "game/player/SprintUIBtn.h"
#include "game/player/ZPlayerInput.h"

namespace us::content {

namespace {

constexpr Color kPad{1, 1, 1, 0.18f};
constexpr Color kKnob{1, 1, 1, 0.45f};
constexpr Color kButton{0.1f, 0.1f, 0.12f, 0.55f};

// Placed and sized by the layout (TouchLayout) for the screen's shape.
const ui::Placement kUnplaced{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// A knob rests at the middle of its base.
const ui::Placement kKnobAtRest{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}};

// A button that calls `held(true)` when a finger lands on it and `held(false)` when it lifts.
// A finger on a button over a stick's zone must not also drive that stick.
void HoldButton(Transform* parent, const char* name, const char* label, Ref<ZPlayerInput> input,
                std::function<void(ZPlayerInput&, bool)> held) {
    Image* img = ui::CreateImage(name, parent, kUnplaced, kButton);
    ui::CreateText("Label", img->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, label, 20,
                   {1, 1, 1, 0.9f});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    // The zone the finger landed in, so the lift frees the stick the press held off.
    auto under = std::make_shared<ZPlayerInput::TouchZone>(ZPlayerInput::TouchZone::Strip);
    auto bypass = [](ZPlayerInput& i, ZPlayerInput::TouchZone zone, bool state) {
        if (zone == ZPlayerInput::TouchZone::Stick) i.BypassLeftTP(state);
        if (zone == ZPlayerInput::TouchZone::Pad) i.BypassRightTP(state);
    };
    // Both listeners hold copies of the same shared pointer, so the zone stored by the press is
    // the one the lift reads.
    trigger->onPointerDown.AddListener([input, held, under, bypass](PointerEventData& e) {
        if (!input) return;
        *under = input->ZoneAt(e.position, float(Screen::width), float(Screen::height));
        // The stick is held off before the action starts and let go after it ends; the lift makes
        // the two calls in the opposite order.
        bypass(*input, *under, true);
        held(*input, true);
    });
    // The lift goes by the stored zone, not by where the finger is now. A finger that lands in Pad
    // and slides into Strip still ends the right stick's bypass, which would otherwise stay on.
    trigger->onPointerUp.AddListener([input, held, under, bypass](PointerEventData&) {
        if (!input) return;
        held(*input, false);
        bypass(*input, *under, false);
    });
}

}  // namespace

GameObject* BuildTouchControls(Transform* canvas, ZPlayerInput& input) {
    GameObject* root =
        ui::CreateRect("MobileControls", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
            ->gameObject();
    Transform* t = root->transform();

    Image* leftBack = ui::CreateImage("LeftStick", t, kUnplaced, kPad);
    leftBack->raycastTarget = false;
    Image* leftThumb = ui::CreateImage("LeftThumb", leftBack->transform(), kKnobAtRest, kKnob);
    leftThumb->raycastTarget = false;
    leftThumb->gameObject()->AddComponent<Collider2D>();
    Image* rightBack = ui::CreateImage("LookPad", t, kUnplaced, kPad);
    rightBack->raycastTarget = false;
    Image* rightThumb = ui::CreateImage("LookThumb", rightBack->transform(), kKnobAtRest, kKnob);
    rightThumb->raycastTarget = false;
    input.leftTP_back = leftBack->gameObject();
    input.leftTP_thumb = leftThumb->gameObject();
    input.rightTP_back = rightBack->gameObject();
    input.rightTP_thumb = rightThumb->gameObject();

    // Above the stick: drag the knob in to sprint on, again to stop.
    Image* zone = ui::CreateImage("SprintZone", t, kUnplaced, {1, 1, 1, 0.08f});
    zone->raycastTarget = false;
    ui::CreateText("Label", zone->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                   ControlNames::TouchButtonLabel("Sprint"), 20, {1, 1, 1, 0.8f});
    zone->gameObject()->AddComponent<Collider2D>();
    auto* outline = zone->gameObject()->AddComponent<Outline>();
    outline->effectColor = SprintUIBtn::kIdleColor;
    outline->effectDistance = {2, -2};
    auto* sprint = zone->gameObject()->AddComponent<SprintUIBtn>();
    // The zone's script is given the left knob, and both carry a Collider2D; the look knob has
    // none, as it takes no part in sprinting.
    sprint->JoystickThumbHandle = leftThumb->gameObject();
    sprint->outline = outline;
    sprint->zplayerInput = &input;
    input.sprintUIBtn = sprint;

    Ref<ZPlayerInput> in(&input);
    HoldButton(t, "FireButton", ControlNames::TouchButtonLabel("Fire1"), in,
               [](ZPlayerInput& i, bool s) { i.FiringBurst(s); });
    // Aim is a toggle: a press flips the axis from 0 to 1, the next press from 1 back to 0, and
    // the lift changes nothing. The other buttons pass on both press and lift.
    HoldButton(t, "AimButton", ControlNames::TouchButtonLabel("Aim"), in, [](ZPlayerInput& i, bool s) {
        if (s) i.updateAxis("Aim", i.GetAxis("Aim") > 0.5f ? 0.0f : 1.0f);
    });
    HoldButton(t, "ReloadButton", ControlNames::TouchButtonLabel("Reload"), in,
               [](ZPlayerInput& i, bool s) { i.Reload(s); });
    HoldButton(t, "GrenadeButton", ControlNames::TouchButtonLabel("Fire3"), in,
               [](ZPlayerInput& i, bool s) { i.GrenadeThrow(s); });
    HoldButton(t, "KickButton", ControlNames::TouchButtonLabel("Melee"), in,
               [](ZPlayerInput& i, bool s) { i.MeleeKick(s); });
    HoldButton(t, "WeaponButton", ControlNames::TouchButtonLabel("Weapon"), in,
               [](ZPlayerInput& i, bool s) { i.updateButton("Weapon", s); });
    auto* layout = root->AddComponent<TouchLayout>();
    layout->input = in;
    layout->mirrored = prefs::kLeftHanded.Get() != 0;
    // Applied now rather than at the first Update, so the controls are placed even if the root is
    // hidden below. Apply returns early while the screen's shape is unchanged, so a control added
    // or a field set after this would wait for the next turn of the screen.
    layout->Apply();
    root->SetActive(ZPlayerInput::TouchControlsShown());
    return root;
}

}  // namespace us::content
