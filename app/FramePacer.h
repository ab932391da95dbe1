#pragma once
// Keeps a window from drawing faster than anyone can see: where vsync does not hold, an
// idle menu would otherwise draw hundreds of frames a second on every core it can get.
#include <chrono>

namespace us::app {

class FramePacer {
public:
    // While the game is paused or the window has no focus.
    static constexpr int kIdleRate = 15;

    // Frames a second for the stored setting (see prefs::kFrameRateCap); 0 for no cap.
    // An unknown setting counts as the default, the display's rate; a display of unknown
    // rate counts as 60.
    static int RateFor(int setting, int displayRate);

    // `rate` 0: no cap.
    explicit FramePacer(int rate) : rate_(rate) {}
    int rate() const { return rate_; }

    // Call once per frame after it was drawn: sleeps until the next frame is due, at the
    // idle rate when `idle`. A frame that ran late moves the schedule, so a slow stretch
    // is not followed by a burst.
    void Wait(bool idle);

private:
    using Clock = std::chrono::steady_clock;
    int rate_;
    Clock::time_point next_ = Clock::now();
};

}  // namespace us::app
