/*
 * Turns a pointer position into a fraction of the slider's width, the fraction into a value, and
 * the value into anchors for the fill and handle. SetValue stores and shows the value before it
 * calls the listeners, so they read the new one.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace us {

// The limits may be given in reverse, but std::clamp needs them in order.
float Slider::Clamp(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

// Reversed limits work too: from 10 to 0, a value of 7 gives -3 / -10 = 0.3. Equal limits would
// divide by zero.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::UpdateVisuals() {
    // Called each frame: an unchanged value leaves the rectangles (and their layout) alone.
    float t = normalizedValue();
    if (fillRect && (fillRect->anchorMin() != Vec2(0, 0) || fillRect->anchorMax() != Vec2(t, 1)))
        fillRect->SetAnchors({0, 0}, {t, 1});
    if (handleRect && (handleRect->anchorMin() != Vec2(t, 0) || handleRect->anchorMax() != Vec2(t, 1)))
        handleRect->SetAnchors({t, 0}, {t, 1});
}

void Slider::SetFromPointer(const PointerEventData& e) {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt || !IsInteractable()) return;
    // In local space the rectangle is upright: with r.x -50 and width 100, a local x of 25 gives
    // 0.75.
    Mat4 inv = glm::inverse(transform()->localToWorldMatrix());
    Vec3 local = Vec3(inv * Vec4(e.worldPosition, 1));
    UIRect r = rt->rect();
    if (r.width <= 0) return;
    SetNormalizedValue(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    SetFromPointer(e);
}

}  // namespace us
