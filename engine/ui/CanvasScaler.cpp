/*
 * Works out a canvas scale from the screen size and reports a structure change when the component
 * is switched on or off.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIStructure.h"

namespace us {

float CanvasScaler::ScaleFor(Vec2 screen) const {
    // Bad designer values fall back to one pixel per unit rather than a canvas of no size.
    auto sane = [](float s) { return std::isfinite(s) && s > 1e-4f ? s : 1.0f; };
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return sane(scaleFactor);
    // The negated comparisons also catch NaN, and both ratios must be positive for the logarithms
    // below.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float w = screen.x / referenceResolution.x, h = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return sane(std::max(w, h));
        case ScreenMatchMode::Shrink:
            return sane(std::min(w, h));
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With ratios 2 and 1 and t = 0.5, the logs 1 and 0 blend to 0.5, giving a scale of about
    // 1.41.
    return sane(std::exp2(math::Lerp(std::log2(w), std::log2(h), t)));
}

void CanvasScaler::OnEnable() {
    ui::StructureChanged();
}
void CanvasScaler::OnDisable() {
    ui::StructureChanged();
}

}  // namespace us
