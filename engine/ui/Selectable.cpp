/*
 * Pointer events set two flags, state() reduces them and interactable_ to one state, and ApplyTint
 * writes that state's colour to the graphic. The pointer handlers leave the graphic alone, so
 * their effect shows at the next ApplyTint, while SetInteractable applies it at once.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIStructure.h"

namespace us {

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled();
}

// The order of the tests is the priority: a widget both hovered and pressed shows as pressed, and
// one not interactable shows as disabled whatever the flags say.
Selectable::State Selectable::state() const {
    if (!interactable_) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic ? targetGraphic : GetComponent<Graphic>();
    if (!g) return;
    switch (state()) {
        case State::Normal:
            g->tint = colors.normalColor;
            break;
        case State::Highlighted:
            g->tint = colors.highlightedColor;
            break;
        case State::Pressed:
            g->tint = colors.pressedColor;
            break;
        case State::Disabled:
            g->tint = colors.disabledColor;
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
}
void Selectable::OnEnable() {
    ui::StructureChanged();
}
// Clearing the flags keeps a widget hidden in mid-press from coming back pressed.
void Selectable::OnDisable() {
    ui::StructureChanged();
    pressed_ = false;
    hovered_ = false;
}

}  // namespace us
