/*
 * Keeps the frame clock's shared values, which Reset puts back to the same start values as the
 * definitions here, and supplies real seconds from the steady clock.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace us {

float Time::timeScale = 1.0f;
float Time::fixedDeltaTime = 0.02f;
float Time::maximumDeltaTime = 1.0f / 3.0f;
float Time::deltaTime_ = 0;
float Time::unscaledDeltaTime_ = 0;
double Time::time_ = 0;
double Time::fixedTime_ = 0;
double Time::unscaledTime_ = 0;
double Time::realtime_ = 0;
int Time::frameCount_ = 0;
bool Time::inFixedStep_ = false;

void Time::Reset() {
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = fixedTime_ = unscaledTime_ = realtime_ = 0;
    frameCount_ = 0;
    inFixedStep_ = false;
}

static long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SystemClock::SystemClock() : start_(NowNs()) {}

double SystemClock::Now() {
    // The subtraction is done in whole nanoseconds before the conversion, so a large clock origin
    // costs the double no precision.
    return double(NowNs() - start_) * 1e-9;
}

}  // namespace us
