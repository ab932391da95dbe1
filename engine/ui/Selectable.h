#pragma once
// Base of the widgets a pointer works (Button, Slider, Toggle): whether it is interactable,
// and the colour tint of its target graphic for the normal, highlighted (pointer over),
// pressed and disabled states.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace us {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Null uses the Graphic on the same object.
    Graphic* targetGraphic = nullptr;
    ColorBlock colors;

    State state() const;
    // Puts the state's tint on the target graphic; the UI calls it each frame.
    void ApplyTint();
    // Interactable, enabled and in an active object.
    bool IsInteractable() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    bool pressed_ = false;
    bool hovered_ = false;

private:
    bool interactable_ = true;
};

}  // namespace us
