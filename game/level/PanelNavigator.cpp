/*
 * Moves a focus over a panel's rows by keyboard or pad and works the focused control. Opening the
 * panel restores the focus, and Update then turns key presses into steps, slider changes and
 * activations. Each change of focus ends by placing the frame around the row. A static frame
 * number, shared by all navigators, records when a panel was last on screen, which is how other
 * code can ask whether the keys are taken.
 */
#include "game/level/PanelNavigator.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace us {

namespace {

bool AnyDown(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys)
        if (Input::GetKeyDown(k)) return true;
    return false;
}

}  // namespace

int PanelNavigator::lastOnScreenFrame_ = PanelNavigator::kNever;

bool PanelNavigator::Captures() {
    const int now = Time::frameCount();
    // The previous frame counts too, so the answer holds for a caller that runs before the panel's
    // own Update, and for one frame after the panel closes.
    return lastOnScreenFrame_ == now || lastOnScreenFrame_ == now - 1;
}

void PanelNavigator::NoteOnScreen() {
    lastOnScreenFrame_ = Time::frameCount();
}

Selectable* PanelNavigator::FocusedControl() const {
    if (focused_ < 0 || focused_ >= int(items.size())) return nullptr;
    return items[size_t(focused_)].control.get();
}

// Takes the row at `index` or the next usable one after it, wrapping round; with none usable the
// focus becomes -1 and the frame is hidden.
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
    NoteOnScreen();
}

void PanelNavigator::OnDisable() {
    NoteOnScreen();
}

void PanelNavigator::Step(int direction) {
    const int n = int(items.size());
    if (n == 0) return;
    // With no focus, going down starts from -1 to reach row 0, and going up starts from 0 to reach
    // the last row.
    const int from = focused_ < 0 ? (direction > 0 ? -1 : 0) : focused_;
    // Past unusable rows in the direction of travel.
    for (int k = 1; k <= n; ++k) {
        // The second remainder keeps the index positive: with four rows, one up from row 0 gives
        // -1, then 3. At k equal to n the search is back at its start, so a lone usable row keeps
        // the focus.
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
    float step = (slider->maxValue - slider->minValue) / kSliderSteps;
    // A whole-number slider moves by at least one, since a smaller step could be lost to rounding.
    if (slider->wholeNumbers && step < 1) step = 1;
    slider->SetValue(slider->value() + float(direction) * step);
}

void PanelNavigator::Activate() {
    // May be null or a slider; both casts then fail and nothing happens.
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
    focusFrame->Place(row->anchorMin(), row->anchorMax(), row->pivot(), row->anchoredPosition(),
                      row->sizeDelta() + margin);
}

void PanelNavigator::Update() {
    NoteOnScreen();
    // The press that opened the panel is still down in this frame and would otherwise act on the
    // focused row as well.
    if (enabledFrame_ == Time::frameCount()) return;
    const bool back = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (Input::GetKeyDown(KeyCode::Tab)) Step(back ? -1 : 1);
    if (AnyDown({KeyCode::DownArrow, KeyCode::JoystickButton12})) Step(1);
    if (AnyDown({KeyCode::UpArrow, KeyCode::JoystickButton11})) Step(-1);
    if (AnyDown({KeyCode::RightArrow, KeyCode::JoystickButton14})) Adjust(1);
    if (AnyDown({KeyCode::LeftArrow, KeyCode::JoystickButton13})) Adjust(-1);
    if (AnyDown({KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space, KeyCode::JoystickButton0})) Activate();
    if (Input::GetKeyDown(KeyCode::JoystickButton1) && onBack) onBack();
    // A control that stopped being usable gives the focus on.
    if (Selectable* s = FocusedControl(); s && !s->IsInteractable()) Step(1);
}

}  // namespace us
