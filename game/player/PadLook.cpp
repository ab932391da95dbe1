/*
 * Shapes a stick's push by its distance from the centre, and pairs up stick axes.
 */
#include "game/player/PadLook.h"

#include <algorithm>
#include <cmath>

namespace us {

Vec2 PadLookResponse(Vec2 stick, float dead, float exponent) {
    float m = std::hypot(stick.x, stick.y);
    // Written as a negation so that a NaN reading also gives zero.
    if (!(m > dead) || !std::isfinite(m)) return {0, 0};
    // With the defaults, a push of 0.575 gives 0.5 here and an output length of 0.25.
    float t = std::clamp((m - dead) / (1 - dead), 0.0f, 1.0f);
    return stick * (std::pow(t, exponent) / m);
}

GamepadAxis StickPartner(GamepadAxis axis) {
    switch (axis) {
        case GamepadAxis::LeftX:
            return GamepadAxis::LeftY;
        case GamepadAxis::LeftY:
            return GamepadAxis::LeftX;
        case GamepadAxis::RightX:
            return GamepadAxis::RightY;
        case GamepadAxis::RightY:
            return GamepadAxis::RightX;
        default:
            return axis;
    }
}

}  // namespace us
