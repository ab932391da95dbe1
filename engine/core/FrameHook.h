#pragma once
// The per-frame hooks the engine schedules, one list each in the engine. Which of them a
// component class overrides is found by AddComponent at compile time and kept as a mask of
// HookBit(hook).
#include <cstdint>

namespace us {

enum class FrameHook : uint8_t { kUpdate, kLateUpdate, kFixedUpdate };
inline constexpr int kFrameHookCount = 3;

constexpr uint8_t HookBit(FrameHook h) {
    return uint8_t(1u << unsigned(h));
}

}  // namespace us
