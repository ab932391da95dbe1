/*
 * Moves a keyboard and gamepad focus over a menu's controls and works the focused one. Update
 * first yields to a foreign modal panel, then finds the first open entry of layers; when that
 * panel changes, the focus restarts on its first control. Input then becomes a step, an activation
 * or a back call, and the frame is placed last so that it shows where the focus ended up. The
 * control list is gathered anew on demand, so controls that appear or vanish need no registration.
 */
#include "game/menus/MenuNavigator.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIPanel.h"

namespace us {
namespace {

// Walks depth first, a parent's controls before its children's, so the focus order is the
// hierarchy order. A control that is enabled but not interactable stays in the list: Activate can
// then explain a locked button.
void Gather(Transform* t, std::vector<Selectable*>& out) {
    if (!t->gameObject()->activeInHierarchy()) return;
    for (auto& c : t->gameObject()->components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled() && !s->DestroyRequested()) out.push_back(s);
    for (Transform* child : t->children())
        Gather(child, out);
}

}  // namespace

GameObject* MenuNavigator::Scope() const {
    for (const auto& l : layers)
        if (l && l->activeInHierarchy()) return l.get();
    return nullptr;
}

std::vector<Selectable*> MenuNavigator::Reachable() const {
    std::vector<Selectable*> out;
    if (GameObject* scope = Scope()) Gather(scope->transform(), out);
    return out;
}

void MenuNavigator::Focus(Selectable* s) {
    focused_ = Ref<Selectable>(s);
    if (!s) return;
    for (Transform* t = s->transform()->parent(); t; t = t->parent())
        if (auto* scroll = t->gameObject()->GetComponent<ScrollRect>()) {
            scroll->ScrollTo(s->GetComponent<RectTransform>());
            break;
        }
}

// A focus that is no longer in the list enters at the first control, or at the last for a negative
// step. Step 0 focuses the current control again, which scrolls it back into sight.
void MenuNavigator::Move(int step) {
    std::vector<Selectable*> all = Reachable();
    if (all.empty()) return;
    auto it = std::find(all.begin(), all.end(), focused_.get());
    if (it == all.end()) {
        Focus(step >= 0 ? all.front() : all.back());
        return;
    }
    long n = long(all.size());
    // Adding n before the last remainder keeps the index from going negative: with 5 controls,
    // from index 0 and step -1, (0 - 1 + 5) % 5 gives 4, the last one.
    long at = ((it - all.begin()) + step % n + n) % n;
    Focus(all[size_t(at)]);
}

void MenuNavigator::Activate() {
    Selectable* s = focused_.get();
    if (!s) return;
    if (auto* t = dynamic_cast<Toggle*>(s)) {
        if (t->IsInteractable()) t->SetIsOn(!t->isOn());
        return;
    }
    if (auto* b = dynamic_cast<Button*>(s)) {
        if (b->IsInteractable()) {
            b->Press();
        } else if (auto* trigger = b->GetComponent<EventTrigger>()) {
            // A locked control still tells why, as a tap on it does.
            PointerEventData e;
            trigger->onPointerClick.Invoke(e);
        }
    }
}

// A modal counts as this menu's own when it holds one of the layers or sits beneath one in the
// hierarchy.
bool MenuNavigator::Covered() const {
    const UIPanel* top = UIPanel::TopModal();
    if (!top) return false;
    for (const auto& l : layers)
        if (l && UIPanel::Holds(*top, l.get())) return false;
    for (const auto& l : layers)
        if (l && top->transform()->IsChildOf(*l->transform())) return false;
    return true;
}

void MenuNavigator::Update() {
    // A modal panel of another owner (an advert, the consent form) has the keys and the pad.
    if (Covered()) {
        if (frame && frame->gameObject()->activeSelf()) frame->gameObject()->SetActive(false);
        // With the held direction forgotten, a key still down when the other panel closes counts
        // as a new press.
        held_ = 0;
        return;
    }
    GameObject* scope = Scope();
    if (scope != scope_.get()) {
        // A panel opened or closed: the focus starts on its first control.
        scope_ = Ref<GameObject>(scope);
        std::vector<Selectable*> all = Reachable();
        Focus(all.empty() ? nullptr : all.front());
    } else if (focused_ && !focused_->gameObject()->activeInHierarchy()) {
        Move(1);
    }
    if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0) shown_ = false;
    if (busy && busy()) {
        PlaceFrame();
        return;
    }

    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    int step = 0;
    if (Input::GetKeyDown(KeyCode::Tab)) step = shift ? -1 : 1;
    // Arrows, the d-pad and the stick repeat while held.
    float stick = 0;
    if (InputSystem* in = InputSystem::Current()) stick = in->PadAxisValue(GamepadAxis::LeftY);
    int dir = 0;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::JoystickButton12) || stick < -0.5f) dir = 1;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::JoystickButton11) || stick > 0.5f) dir = -1;
    const float dt = Time::unscaledDeltaTime();
    if (dir != held_) {
        held_ = dir;
        heldFor_ = 0;
        // The press steps at once and the repeats follow in unscaled time: with the default values
        // after about 0.4 s, 0.52 s and 0.64 s.
        nextRepeat_ = repeatDelay;
        if (dir) step = dir;
    } else if (dir) {
        heldFor_ += dt;
        if (heldFor_ >= nextRepeat_) {
            step = dir;
            nextRepeat_ += repeatRate;
        }
    }
    int side = 0;
    if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::JoystickButton14)) side = 1;
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::JoystickButton13)) side = -1;
    if (side) {
        if (auto* slider = dynamic_cast<Slider*>(focused_.get())) {
            // A slider takes left and right for itself, 5 % of its range a press: 0.5 on a range
            // of 0 to 10.
            slider->SetValue(slider->value() + float(side) * (slider->maxValue - slider->minValue) * 0.05f);
        } else {
            step = side;
        }
        shown_ = true;
    }
    if (step) {
        // Up, down or Tab with the frame hidden only brings the focus back into view; the next
        // press moves it.
        if (shown_ || focused_) Move(shown_ ? step : 0);
        shown_ = true;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) || Input::GetKeyDown(KeyCode::Space) ||
        Input::GetKeyDown(KeyCode::JoystickButton0)) {
        shown_ = true;
        Activate();
    }
    if ((Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickButton1)) && onBack) {
        shown_ = true;
        onBack();
    }
    PlaceFrame();
}

void MenuNavigator::PlaceFrame() {
    if (!frame) return;
    Selectable* s = focused_.get();
    RectTransform* target = s ? s->GetComponent<RectTransform>() : nullptr;
    bool show = shown_ && target;
    if (frame->gameObject()->activeSelf() != show) frame->gameObject()->SetActive(show);
    if (!show) return;
    UIRect box = target->WorldBox();
    // The world box is divided by the parent's scale to get the frame's own units: at scale 2 a
    // box at x 200, 100 wide, gets a frame at 96, 58 wide, padding included.
    float scale = frame->transform()->parent() ? frame->transform()->parent()->lossyScale().x : 1.0f;
    if (scale <= 0) scale = 1;
    const float pad = 4;
    frame->Place({0, 0}, {0, 0}, {0, 0}, {box.x / scale - pad, box.y / scale - pad},
                 {box.width / scale + 2 * pad, box.height / scale + 2 * pad});
}

}  // namespace us
