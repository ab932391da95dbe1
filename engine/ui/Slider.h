#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider from
// left to right. Each change of the value calls the listeners. The fill rectangle spans
// from the left to the value and the handle sits at the value.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace us {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
public:
    UIEvent<float> onValueChanged;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); listeners hear only real changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    // Moves the fill and the handle to the value; the UI calls it each frame.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    float Clamp(float v) const;
    void SetFromPointer(const PointerEventData& e);
    float value_ = 0.0f;
};

}  // namespace us
