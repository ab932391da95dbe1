/*
 * Turns a frame rate setting into a rate, and sleeps between frames to a running schedule.
 */
#include "app/FramePacer.h"

#include <thread>

namespace us::app {

int FramePacer::RateFor(int setting, int displayRate) {
    switch (setting) {
        case 30:
        case 60:
        case 120:
            return setting;
        case -1:
            return 0;
        default:
            return displayRate > 0 ? displayRate : 60;
    }
}

void FramePacer::Wait(bool idle) {
    int rate = idle ? kIdleRate : rate_;
    Clock::time_point now = Clock::now();
    if (rate <= 0) {
        next_ = now;
        return;
    }
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    // Counts from the last due time, not from now, so small oversleeps do not add up: at 60 each
    // step is about 16.7 ms.
    next_ += period;
    if (next_ <= now) {
        next_ = now;
        return;
    }
    std::this_thread::sleep_until(next_);
}

}  // namespace us::app
