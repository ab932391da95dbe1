#pragma once
// The right stick's look response. A dead zone on each axis alone turns a slightly off
// diagonal push into a pure turn and lets one axis jump from 0 to its dead-zone value; a
// radial dead zone followed by a power curve keeps the direction of the push and gives fine
// aim near the centre with full speed at the rim.
#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace us {

inline constexpr float kPadLookDead = 0.15f;
inline constexpr float kPadLookExponent = 2.0f;

// `stick` as read, each axis in [-1, 1]. Zero within `dead` of the centre; past it the
// distance from the centre is rescaled to [0, 1] (clamped at the rim) and raised to
// `exponent`, the direction kept.
Vec2 PadLookResponse(Vec2 stick, float dead = kPadLookDead, float exponent = kPadLookExponent);

// The other axis of the same stick; a trigger has none and answers itself.
GamepadAxis StickPartner(GamepadAxis axis);

}  // namespace us
