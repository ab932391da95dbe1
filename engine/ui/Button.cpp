/*
 * Both pointer clicks and calls from code pass through Press, so IsInteractable gates them alike.
 */
#include "engine/ui/Button.h"

namespace us {

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace us
