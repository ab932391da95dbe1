/*
 * Keeps one number, how far the list is moved up, and sends wheel, drag and focus moves through
 * SetOffset, which clamps it and writes it to the content's anchored position. Update makes the
 * same call without input, so the offset stays in range when a rectangle changes size.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace us {

float ScrollRect::MaxOffset() const {
    if (!viewport || !content) return 0;
    return std::max(0.0f, content->rect().height - viewport->rect().height);
}

void ScrollRect::SetOffset(float y) {
    offset_ = std::clamp(y, 0.0f, MaxOffset());
    if (content && content->anchoredPosition().y != offset_) content->SetAnchoredPosition({0, offset_});
}

// The overhang is measured in world units and divided by the scale: an element 30 below the window
// at scale 2 raises the offset by 15.
void ScrollRect::ScrollTo(RectTransform* element) {
    if (!viewport || !element) return;
    UIRect view = viewport->WorldBox(), box = element->WorldBox();
    float scale = viewport->transform()->lossyScale().y;
    if (scale <= 0) scale = 1;
    // World y grows upwards while the offset moves the list up.
    if (box.y < view.y) SetOffset(offset_ + (view.y - box.y) / scale);
    else if (box.y + box.height > view.y + view.height)
        SetOffset(offset_ - (box.y + box.height - view.y - view.height) / scale);
}

void ScrollRect::Update() {
    if (viewport && Input::mousePresent()) {
        float wheel = Input::mouseScrollDelta().y;
        if (wheel != 0 && viewport->WorldBox().Contains(Input::mousePosition())) SetOffset(offset_ - wheel * wheelStep);
    }
    SetOffset(offset_);  // the list may have grown or the window shrunk
}

void ScrollRect::OnDrag(PointerEventData& e) {
    float scale = transform()->lossyScale().y;
    SetOffset(offset_ + e.delta.y / (scale > 0 ? scale : 1));
}

}  // namespace us
