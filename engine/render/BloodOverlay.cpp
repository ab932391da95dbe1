/*
 * Moves one shared amount towards its clamped floor on each advance.
 */
#include "engine/render/BloodOverlay.h"

#include <algorithm>

namespace us {

float BloodOverlay::amount = 0;
float BloodOverlay::minimumAmount = 0;
float BloodOverlay::fadePerSecond = 0.5f;
bool BloodOverlay::shown = true;

void BloodOverlay::Advance(float deltaTime) {
    float lo = std::clamp(minimumAmount, 0.0f, 1.0f);
    float a = std::min(amount, 1.0f);
    // From 0.8 with floor 0.2, 0.1 s at 0.5 per second gives 0.75; below the floor it jumps
    // straight up.
    if (a > lo)
        a = std::max(lo, a - fadePerSecond * std::max(deltaTime, 0.0f));
    else
        a = lo;
    amount = a;
}

void BloodOverlay::Reset() {
    amount = 0;
    minimumAmount = 0;
    fadePerSecond = 0.5f;
}

}  // namespace us
