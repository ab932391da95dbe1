/*
 * Each Update settles whether the navigator may act, then which scope and control hold the focus,
 * then turns keys, pad and stick into a single step, and last moves, activates or goes back and
 * places the frame. Reachable is recomputed at each use and gives both the order and the
 * membership that Move relies on, so controls can appear or vanish between frames. Presses are
 * claimed through Take, and HeldOwn accepts only claimed keys, so the early returns in Update
 * decide which presses are left for others. The focus itself is kept while the component is
 * disabled.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIPanel.h"

namespace us {

namespace {

// Whether one of `keys` went down this frame, not taken by another; the press is the
// navigator's from now on.
bool Take(std::initializer_list<KeyCode> keys) {
    InputSystem* in = InputSystem::Current();
    return in && in->TakeDown(keys);
}

// Held since a press the navigator took: a key already down when the panel opened (the player
// walking back) does not move the focus.
bool HeldOwn(std::initializer_list<KeyCode> keys) {
    InputSystem* in = InputSystem::Current();
    return in &&
           std::any_of(keys.begin(), keys.end(), [in](KeyCode k) { return in->Claimed(k) && in->KeyRaw(k); });
}

// Depth first, an object's own controls before its children's, so the focus order follows the
// hierarchy and not screen positions. An inactive object cuts off its whole subtree. Locked
// controls are kept.
void Gather(Transform* t, std::vector<Selectable*>& out) {
    if (!t->gameObject()->activeInHierarchy()) return;
    for (auto& c : t->gameObject()->components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled() && !s->DestroyRequested())
            out.push_back(s);
    for (Transform* child : t->children())
        Gather(child, out);
}

}  // namespace

RectTransform* FocusNavigator::MakeFrame(Transform* rows) {
    Image* frame =
        ui::CreateImage("Focus", rows, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}},
                        {0.95f, 0.8f, 0.3f, 0.2f});
    // The frame overlaps the control it marks, so it must not take the pointer hits meant for that
    // control.
    frame->raycastTarget = false;
    frame->gameObject()->AddComponent<Outline>()->effectColor = {0.95f, 0.8f, 0.3f, 0.9f};
    // Hidden until PlaceFrame has a target to put it on.
    frame->gameObject()->SetActive(false);
    return frame->GetComponent<RectTransform>();
}

FocusNavigator* FocusNavigator::Attach(GameObject& panel, RectTransform* frame,
                                       const std::vector<Selectable*>& controls) {
    // If OnEnable runs before the items below are filled in, it finds no row to focus; the first
    // Update that acts then does so through Move(1).
    auto* nav = panel.AddComponent<FocusNavigator>();
    nav->frame = Ref<RectTransform>(frame);
    nav->showAtOnce = true;
    for (Selectable* s : controls)
        nav->items.push_back({Ref<Selectable>(s), Ref<RectTransform>(s->GetComponent<RectTransform>())});
    return nav;
}

GameObject* FocusNavigator::Scope() const {
    // With layers set but none shown the scope is null, and an unlisted navigator then reaches
    // nothing.
    if (layers.empty()) return gameObject();
    for (const auto& l : layers)
        if (l && l->activeInHierarchy()) return l.get();
    return nullptr;
}

bool FocusNavigator::Acts() const {
    const UIPanel* top = UIPanel::TopModal();
    // A navigator inside a panel never acts while no modal is up, since its own panel must be the
    // top one.
    if (const UIPanel* own = GetComponentInParent<UIPanel>()) return top == own;
    if (!top) return true;
    // Outside a panel, a modal belongs to this navigator if it holds one of the layers or lies
    // under one. Without layers, any modal on top stops it.
    for (const auto& l : layers)
        if (l && (UIPanel::Holds(*top, l.get()) || top->transform()->IsChildOf(*l->transform()))) return true;
    return false;
}

std::vector<Selectable*> FocusNavigator::Reachable() const {
    std::vector<Selectable*> out;
    // Listed items rule alone: if all of them are locked the result is empty, with no fall back to
    // the scope.
    if (!items.empty()) {
        // Listed rows skip what cannot be used now; a menu's locked controls still tell why.
        for (const Item& i : items)
            if (Selectable* s = i.control.get(); s && s->IsInteractable()) out.push_back(s);
        return out;
    }
    if (GameObject* scope = Scope()) Gather(scope->transform(), out);
    return out;
}

Selectable* FocusNavigator::focused() const {
    return focused_.get();
}

int FocusNavigator::focusedIndex() const {
    // The test of focused_ keeps an empty focus from matching an item whose control is null.
    for (size_t i = 0; i < items.size(); ++i)
        if (focused_ && items[i].control == focused_.get()) return int(i);
    return -1;
}

void FocusNavigator::Focus(Selectable* s) {
    focused_ = Ref<Selectable>(s);
    if (!s) return;
    // Only the nearest ScrollRect above the control is scrolled; outer ones stay as they are.
    for (Transform* t = s->transform()->parent(); t; t = t->parent())
        if (auto* scroll = t->gameObject()->GetComponent<ScrollRect>()) {
            scroll->ScrollTo(s->GetComponent<RectTransform>());
            break;
        }
}

void FocusNavigator::Move(int step) {
    std::vector<Selectable*> all = Reachable();
    if (all.empty()) {
        Focus(nullptr);
        return;
    }
    auto it = std::find(all.begin(), all.end(), focused_.get());
    // A focus that is no longer reachable has no place to step from, so the move enters the list
    // at its start, or at its end when going backwards.
    if (it == all.end()) {
        Focus(step >= 0 ? all.front() : all.back());
        return;
    }
    long n = long(all.size());
    // Wraps at both ends. The remainder of a negative step is above -n, so adding n keeps the sum
    // from going below zero: with 5 controls, step -1 from index 0 gives (0 - 1 + 5) % 5 = 4.
    long at = ((it - all.begin()) + step % n + n) % n;
    Focus(all[size_t(at)]);
}

void FocusNavigator::Activate() {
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
            // The event carries only its defaults (pointer -1, position zero), so listeners cannot
            // tell from it where the control is.
            trigger->onPointerClick.Invoke(e);
        }
    }
}

void FocusNavigator::Adjust(int direction) {
    auto* slider = dynamic_cast<Slider*>(focused_.get());
    if (!slider) return;
    // A range of 0 to 1 moves by 0.05. For whole numbers 0 to 10 would give 0.5, which is raised
    // to 1 so that a press is not lost to rounding.
    float step = (slider->maxValue - slider->minValue) / kSliderSteps;
    if (slider->wholeNumbers && step < 1) step = 1;
    slider->SetValue(slider->value() + float(direction) * step);
}

void FocusNavigator::OnEnable() {
    enabledFrame_ = Time::frameCount();
    held_ = 0;
    // A listed panel opens where the player left it, or on its first row.
    if (!items.empty()) {
        std::vector<Selectable*> all = Reachable();
        if (std::find(all.begin(), all.end(), focused_.get()) == all.end())
            Focus(all.empty() ? nullptr : all.front());
    }
    shown_ = showAtOnce;
    PlaceFrame();
}

void FocusNavigator::Update() {
    if (!Acts()) {
        // A frame shown from the start stays visible while another panel is on top; the others are
        // hidden.
        if (frame && frame->gameObject()->activeSelf() && !showAtOnce) frame->gameObject()->SetActive(false);
        held_ = 0;
        return;
    }
    GameObject* scope = Scope();
    if (scope != scope_.get()) {
        // A menu's panel opened or closed: the focus starts on its first control.
        scope_ = Ref<GameObject>(scope);
        if (items.empty()) {
            std::vector<Selectable*> all = Reachable();
            Focus(all.empty() ? nullptr : all.front());
        }
    }
    // In a menu a locked control may keep the focus, but a listed row that becomes locked loses
    // it.
    if (Selectable* s = focused_.get();
        !s || !s->gameObject()->activeInHierarchy() || (!items.empty() && !s->IsInteractable()))
        Move(1);
    if (showAtOnce)
        shown_ = true;
    else if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0)
        shown_ = false;
    // Returning before any Take leaves this frame's presses unclaimed, while the frame still
    // follows its control.
    if ((busy && busy()) || enabledFrame_ == Time::frameCount()) {
        PlaceFrame();
        return;
    }

    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    int step = 0;
    if (Take({KeyCode::Tab})) step = shift ? -1 : 1;
    // Arrows, the d-pad and the stick repeat while held.
    const bool downNow = Take({KeyCode::DownArrow, KeyCode::JoystickButton12});
    const bool upNow = Take({KeyCode::UpArrow, KeyCode::JoystickButton11});
    const float stick = InputSystem::Current() ? InputSystem::Current()->PadAxisValue(GamepadAxis::LeftY) : 0;
    int dir = 0;
    if (downNow || HeldOwn({KeyCode::DownArrow, KeyCode::JoystickButton12}) || stick < -0.5f) dir = 1;
    if (upNow || HeldOwn({KeyCode::UpArrow, KeyCode::JoystickButton11}) || stick > 0.5f) dir = -1;
    // Unscaled time keeps the repeat running while the game's time is stopped.
    const float dt = Time::unscaledDeltaTime();
    // A new press steps at once even if the direction looks unchanged, as after a quick release
    // and press between two frames. With the default delays a held direction steps at about 0,
    // 0.4, 0.52 and 0.64 seconds, at most once a frame.
    if (dir != held_ || downNow || upNow) {
        held_ = dir;
        heldFor_ = 0;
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
    if (Take({KeyCode::RightArrow, KeyCode::JoystickButton14})) side = 1;
    if (Take({KeyCode::LeftArrow, KeyCode::JoystickButton13})) side = -1;
    if (side) {
        if (dynamic_cast<Slider*>(focused_.get()))
            Adjust(side);
        else
            step = side;
        shown_ = true;
    }
    // Move(0) keeps a reachable focus in place but passes through Focus again, which scrolls it
    // into view.
    if (step) {
        // The first key only shows where the focus is.
        if (shown_ || focused_) Move(shown_ ? step : 0);
        shown_ = true;
    }
    // Comes after the move, so a direction and Enter in the same frame work the newly focused
    // control.
    if (Take({KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space, KeyCode::JoystickButton0})) {
        shown_ = true;
        Activate();
    }
    // onBack is tested first, so without a handler the press stays free for others to take.
    if (onBack && Take({KeyCode::Escape, KeyCode::JoystickButton1})) {
        shown_ = true;
        onBack();
    }
    PlaceFrame();
}

void FocusNavigator::PlaceFrame() {
    if (!frame) return;
    Selectable* s = focused_.get();
    RectTransform* target = s ? s->GetComponent<RectTransform>() : nullptr;
    RectTransform* row = nullptr;
    if (int i = focusedIndex(); i >= 0) row = items[size_t(i)].row.get();
    const bool show = shown_ && target;
    if (frame->gameObject()->activeSelf() != show) frame->gameObject()->SetActive(show);
    if (!show) return;
    // Copying the row's anchors and pivot is right only when both share a parent. The margin
    // spreads about the pivot: a centred row gets 6 units more on each side and 3 above and below.
    if (row) {
        // Over the row, in the row's own terms.
        const Vec2 margin{12, 6};
        frame->Place(row->anchorMin(), row->anchorMax(), row->pivot(), row->anchoredPosition(),
                     row->sizeDelta() + margin);
        return;
    }
    // The box is in world units and is divided by the parent's scale to get local ones. At scale
    // 2, a box at x 200 and 300 wide puts the frame at 96 with width 158. Anchoring to the lower
    // left corner is why the parent must fill the canvas.
    UIRect box = target->WorldBox();
    float scale = frame->transform()->parent() ? frame->transform()->parent()->lossyScale().x : 1.0f;
    if (scale <= 0) scale = 1;
    const float pad = 4;
    frame->Place({0, 0}, {0, 0}, {0, 0}, {box.x / scale - pad, box.y / scale - pad},
                 {box.width / scale + 2 * pad, box.height / scale + 2 * pad});
}

}  // namespace us
