#pragma once
// Where the engine's frames spent their time: the components' hooks, the routines and
// delayed calls, each system slot over every phase (with the callbacks it makes), and the
// whole frame. The Engine adds to the profile attached to it (Engine::AttachProfile); with
// none attached nothing is timed.
#include <array>
#include <chrono>

#include "engine/core/FrameHook.h"

namespace us {

// How many values SystemSlot has (Engine.h checks it).
inline constexpr int kSystemSlotCount = 9;

struct FrameProfile {
    // Seconds summed over the frames since the last Clear: the hooks by FrameHook, the
    // first-frame Start calls, the resumed routines with the delayed calls and destroys, the
    // systems by SystemSlot, and the whole frames.
    std::array<double, kFrameHookCount> hooks{};
    double starts = 0;
    double routines = 0;
    std::array<double, kSystemSlotCount> systems{};
    double total = 0;
    int frames = 0;

    // What none of the parts above covers: destruction, scene loads, bookkeeping.
    double Other() const {
        double known = starts + routines;
        for (double s : hooks)
            known += s;
        for (double s : systems)
            known += s;
        return total - known;
    }
    void Clear() { *this = FrameProfile{}; }

    // Adds the time from its making to its end to `into`, unless that is null.
    class Span {
    public:
        explicit Span(double* into) : into_(into) {
            if (into_) start_ = std::chrono::steady_clock::now();
        }
        ~Span() {
            if (into_)
                *into_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        }
        Span(const Span&) = delete;
        Span& operator=(const Span&) = delete;

    private:
        double* into_;
        std::chrono::steady_clock::time_point start_{};
    };
};

}  // namespace us
