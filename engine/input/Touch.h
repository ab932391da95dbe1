#pragma once
// One finger on the screen as the game sees it during a frame.
#include "engine/core/Math.h"

namespace us {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // Small, stable while the finger is down, reused after it lifts (lowest free first).
    int fingerId = -1;
    // Pixels, origin at the bottom left of the screen.
    Vec2 position{0, 0};
    // Movement since the previous frame, pixels.
    Vec2 deltaPosition{0, 0};
    // Seconds since the previous frame in which the touch moved or began.
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace us
