#pragma once
// Where a UI element sits inside its parent's rectangle: anchors (fractions of the parent),
// a pivot (fraction of itself), the anchored position of the pivot from the anchors, and
// the size beyond what the anchors span. Rotation and scale are the object's Transform's.
// The element's Transform position follows from these; moving the Transform directly (as
// to a touch point, in pixels on an overlay canvas) moves the anchored position with it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace us {

struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition();
    Vec2 sizeDelta() const { return sizeDelta_; }
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vec2 offsetMin();
    Vec2 offsetMax();

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Size along one axis whatever the anchors span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors, pivot, position and size at once: the common way to place an element.
    void Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
    // Fills the parent.
    void Stretch();

    // In local space, relative to the pivot.
    UIRect rect() const;
    // The same inside a parent rectangle of `parentSize`.
    UIRect RectIn(Vec2 parentSize) const;
    // World corners: bottom left, top left, top right, bottom right. On a screen overlay
    // canvas world units are screen pixels.
    void GetWorldCorners(Vec3 out[4]) const;
    // The screen-pixel box around the world corners (overlay canvases).
    UIRect WorldBox() const;
    // The world point is inside the rectangle (after rotation and scale).
    bool ContainsWorldPoint(Vec3 world) const;

    RectTransform* parentRect() const;
    // Size of the parent rectangle, or of the screen for an element without one.
    Vec2 parentSize() const;
    // Writes the Transform's local position from the layout, first taking in any change
    // made to it from outside since the last write.
    void Apply();

    // False for the root of a world-space canvas, which stays where its Transform puts it.
    bool positionFromLayout = true;

    // Set by every change of anchors, pivot, position or size: what lies under it must be
    // laid out again. The UI system clears it once it has.
    bool layoutDirty() const { return layoutDirty_; }
    void ClearLayoutDirty() { layoutDirty_ = false; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void TakeOutsideMove();
    // The parent's rect transform (or that it has none) as last looked up, under which
    // parent and UI structure: every rect() climbs to the canvas and past it, and a component
    // search at each step dominated the UI's frame.
    mutable const Transform* parentSeen_ = nullptr;
    mutable uint64_t parentVersion_ = 0;
    mutable bool parentHasRect_ = false;
    mutable Ref<RectTransform> parentRect_;
    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
    Vec3 written_{0, 0, 0};
    bool hasWritten_ = false;
    bool layoutDirty_ = true;
};

}  // namespace us
