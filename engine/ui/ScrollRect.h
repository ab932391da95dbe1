#pragma once
// A vertical scroll view: a window (`viewport`, clipped by a RectMask2D) over a taller list
// (`content`, anchored to the window's top). The mouse wheel over the window and a drag
// move the list; ScrollTo brings an element into sight (keyboard and pad focus).
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace us {

class ScrollRect : public Component, public IDragHandler {
public:
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    // Canvas units a wheel click moves the list.
    float wheelStep = 60;

    // How far the list is moved up, within [0, MaxOffset()].
    float offset() const { return offset_; }
    float MaxOffset() const;
    void SetOffset(float y);
    // Moves the list the least that shows all of `element` (a descendant of the content).
    void ScrollTo(RectTransform* element);

    void Update() override;
    void OnDrag(PointerEventData& e) override;

private:
    float offset_ = 0;
};

}  // namespace us
