/*
 * Walks a focus index over a panel's items and turns key, pad and stick presses into steps, slider
 * changes and activations. Focus and Step choose a usable item, and PlaceFrame then moves or hides
 * the frame to match focused_. Update reads input only while the top modal panel holds this
 * object, and claims each press it uses. Items and frame must be in place before focusing, which
 * is why Attach fills them first.
 */
#include "game/level/PanelNavigator.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIPanel.h"

namespace us {

namespace {

// Whether one of `keys` went down this frame; the press is the panel's from now on.
bool Take(std::initializer_list<KeyCode> keys) {
    // The loop does not stop at the first hit: if two listed keys go down in one frame, both are
    // claimed, yet the caller sees a single press.
    InputSystem* in = InputSystem::Current();
    bool any = false;
    for (KeyCode k : keys)
        if (Input::GetKeyDown(k)) {
            if (in) in->Claim(k);
            any = true;
        }
    return any;
}

}  // namespace

RectTransform* PanelNavigator::MakeFrame(Transform* rows) {
    Image* frame = ui::CreateImage("Focus", rows, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}},
                                   {0.95f, 0.8f, 0.3f, 0.2f});
    // The frame overlaps the rows, so it must not catch the pointer meant for them. Its 10 by 10
    // size lasts only until PlaceFrame gives it a row's geometry.
    frame->raycastTarget = false;
    frame->gameObject()->AddComponent<Outline>()->effectColor = {0.95f, 0.8f, 0.3f, 0.9f};
    frame->gameObject()->SetActive(false);
    return frame->GetComponent<RectTransform>();
}

PanelNavigator* PanelNavigator::Attach(GameObject& panel, RectTransform* frame, const std::vector<Selectable*>& items,
                                       bool sideways) {
    auto* nav = panel.AddComponent<PanelNavigator>();
    nav->focusFrame = Ref<RectTransform>(frame);
    nav->sideways = sideways;
    for (Selectable* s : items)
        nav->items.push_back({Ref<Selectable>(s), Ref<RectTransform>(s->GetComponent<RectTransform>())});
    // Nothing is focused at this point, so this hides the frame; it appears once Focus or Step
    // picks a row.
    nav->PlaceFrame();
    return nav;
}

Selectable* PanelNavigator::FocusedControl() const {
    if (focused_ < 0 || focused_ >= int(items.size())) return nullptr;
    return items[size_t(focused_)].control.get();
}

// Tries each item once, starting at `index`. With five items, 7 starts at 2 and -1 starts at 4. If
// none is usable, focused_ stays -1 and the frame is hidden.
void PanelNavigator::Focus(int index) {
    const int n = int(items.size());
    focused_ = -1;
    for (int tried = 0; tried < n; ++tried) {
        const int i = ((index + tried) % n + n) % n;
        Selectable* s = items[size_t(i)].control.get();
        if (s && s->IsInteractable()) {
            focused_ = i;
            break;
        }
    }
    PlaceFrame();
}

void PanelNavigator::OnEnable() {
    // The panel opens where the player left it, or on its first row.
    Focus(focused_ < 0 ? 0 : focused_);
    enabledFrame_ = Time::frameCount();
    stickHeld_ = 0;
}

void PanelNavigator::OnDisable() {}

void PanelNavigator::Step(int direction) {
    const int n = int(items.size());
    if (n == 0) return;
    // With no focus, the start is set so that the first step lands on an end: of three items, down
    // tries 0 and up tries 2.
    const int from = focused_ < 0 ? (direction > 0 ? -1 : 0) : focused_;
    // Past unusable rows in the direction of travel.
    for (int k = 1; k <= n; ++k) {
        // C++ keeps the sign in %, so n is added before the second %: from 0 going up among four,
        // -1 becomes 3. At k == n the search is back at its start; if nothing is usable, focused_
        // keeps its value.
        const int i = ((from + direction * k) % n + n) % n;
        Selectable* s = items[size_t(i)].control.get();
        if (s && s->IsInteractable()) {
            focused_ = i;
            break;
        }
    }
    PlaceFrame();
}

void PanelNavigator::Adjust(int direction) {
    auto* slider = dynamic_cast<Slider*>(FocusedControl());
    if (!slider) return;
    // A range of 0 to 1 moves by 0.05. A whole-number range of 0 to 10 would give 0.5, so it is
    // raised to 1.
    float step = (slider->maxValue - slider->minValue) / kSliderSteps;
    if (slider->wholeNumbers && step < 1) step = 1;
    slider->SetValue(slider->value() + float(direction) * step);
}

void PanelNavigator::Activate() {
    Selectable* s = FocusedControl();
    if (auto* toggle = dynamic_cast<Toggle*>(s))
        toggle->SetIsOn(!toggle->isOn());
    else if (auto* button = dynamic_cast<Button*>(s))
        button->Press();
}

void PanelNavigator::PlaceFrame() {
    if (!focusFrame) return;
    const Item* item = focused_ >= 0 ? &items[size_t(focused_)] : nullptr;
    RectTransform* row = item ? item->row.get() : nullptr;
    focusFrame->gameObject()->SetActive(row != nullptr);
    if (!row) return;
    const Vec2 margin{12, 6};
    // The row's anchors and pivot only mean the same place under the same parent, hence the
    // sibling rule. With a centred pivot the margin shows as 6 units at each side and 3 above and
    // below.
    focusFrame->Place(row->anchorMin(), row->anchorMax(), row->pivot(), row->anchoredPosition(),
                      row->sizeDelta() + margin);
}

void PanelNavigator::Update() {
    if (enabledFrame_ == Time::frameCount()) return;
    // Only the modal panel on top is worked by keys and pad: a non-modal one leaves them to
    // the player, and one covered by a page or a dialog leaves them to that.
    const UIPanel* top = UIPanel::TopModal();
    if (!top || !UIPanel::Holds(*top, gameObject())) return;
    const bool back = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (Take({KeyCode::Tab})) Step(back ? -1 : 1);
    // The stick steps once per push, as the d-pad does.
    const float stick = InputSystem::Current() ? InputSystem::Current()->PadAxisValue(GamepadAxis::LeftY) : 0;
    // Down is a negative axis value but a positive step. Holding -0.8 gives dir 1 on every frame,
    // but pushed is 1 only on the first; returning within 0.5 of centre gives 0 and readies the
    // next push.
    const int dir = stick < -0.5f ? 1 : stick > 0.5f ? -1 : 0;
    const int pushed = dir != stickHeld_ ? dir : 0;
    stickHeld_ = dir;
    if (Take({KeyCode::DownArrow, KeyCode::JoystickButton12}) || pushed > 0) Step(1);
    if (Take({KeyCode::UpArrow, KeyCode::JoystickButton11}) || pushed < 0) Step(-1);
    const int side = Take({KeyCode::RightArrow, KeyCode::JoystickButton14})  ? 1
                     : Take({KeyCode::LeftArrow, KeyCode::JoystickButton13}) ? -1
                                                                              : 0;
    if (side && sideways)
        Step(side);
    else if (side)
        Adjust(side);
    // The press is claimed before Activate looks at the control, so it is used up even on a
    // slider, where it does nothing.
    if (Take({KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space, KeyCode::JoystickButton0})) Activate();
    // A control that stopped being usable gives the focus on.
    if (Selectable* s = FocusedControl(); s && !s->IsInteractable()) Step(1);
}

}  // namespace us
