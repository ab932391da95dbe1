/*
 * Holds the on/off state and mirrors it in the graphic's enabled flag, before listeners hear of a
 * change and again at Start.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace us {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::Start() {
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace us
