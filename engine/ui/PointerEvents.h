#pragma once
// Pointer events of the UI. A component takes an event by deriving from its handler; the
// UI system gives it to the first object, from the one hit upwards through its parents,
// that has a handler for it. For one press: enter (on arrival), down, then up to the
// object that took the down, then click when the pointer is released over that same object.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace us {

class GameObject;

struct PointerEventData {
    // The touch's finger id, or -1 for the mouse.
    int pointerId = -1;
    // Pixels, origin at the bottom left.
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 delta{0, 0};
    // Where the pointer meets the canvas of the object it is given to, in world units
    // (screen pixels on an overlay canvas).
    Vec3 worldPosition{0, 0, 0};
    // The object that took the down, and the one under the pointer (null if none).
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerEnter;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// Moves of a pressed pointer, to the object that had a drag handler where it was pressed.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};

}  // namespace us
