#pragma once
// Clips what lies under its rectangle (drawing and pointer hits) to that rectangle, so a
// scroll view shows only the part of its list inside its window. Masks nest: an element
// shows only inside every mask above it.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace us {

class RectMask2D : public Component {
public:
    // The mask above this one, as the UI found it when it last gathered the tree.
    RectMask2D* parentMask = nullptr;
    // The screen box inside this mask and every one above it (overlay canvases).
    UIRect ClipBox() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace us
