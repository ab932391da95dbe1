#pragma once
// A rectangle of a UI element that takes part in the UI overlap test: each frame, when two
// of them start or stop overlapping on screen, the components of both objects that derive
// from ITriggerHandler2D hear OnTriggerEnter2D / OnTriggerExit2D with the other collider.
// A joystick knob dragged into a zone is the use it was made for.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace us {

class Collider2D : public Component {
public:
    ~Collider2D() override;
    // Size in local units; zero uses the element's rectangle.
    Vec2 size{0, 0};
    Vec2 offset{0, 0};

    // The screen-pixel box the collider covers now.
    UIRect ScreenBox() const;

    void OnEnable() override;
    void OnDisable() override;
};

class ITriggerHandler2D {
public:
    virtual ~ITriggerHandler2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

}  // namespace us
