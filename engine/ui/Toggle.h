#pragma once
// An on/off switch: a click flips it; each change of `isOn` calls the listeners with the
// new value. The check graphic shows while it is on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace us {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;
    // Shown while on.
    Graphic* graphic = nullptr;

    bool isOn() const { return isOn_; }
    // Listeners hear only real changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void Start() override;

private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace us
