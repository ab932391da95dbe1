#pragma once
// Sets the scale of a screen overlay canvas on its object from the screen's size, so a layout
// made for one resolution keeps its size relative to the screen at any other. With
// ScaleWithScreenSize the canvas is laid out in units of the reference resolution:
// MatchWidthOrHeight blends the width and height ratios (0 width, 1 height, in log space so
// 0.5 is their geometric mean); Shrink takes the smaller ratio, so the reference rectangle
// always fits whole on the screen (width matched on screens narrower than the reference,
// height on wider ones); Expand takes the larger, so it always covers the screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize: screen pixels per canvas unit.
    float scaleFactor = 1.0f;
    Vec2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Shrink;
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit on a screen of `screen` pixels; always positive.
    float ScaleFor(Vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace us
