#pragma once
// The one source of randomness of the simulation, seedable for reproducible runs.
// Main thread only.
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace us {

class Random {
public:
    static void InitState(uint64_t seed);
    // Integers: [min, max), answering min when max <= min.
    static int Range(int min, int max);
    // Floats: [min, max] inclusive.
    static float Range(float min, float max);
    // [0, 1] inclusive.
    static float value();
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
    static Vec3 onUnitSphere();
    static Quat rotation();

private:
    static std::mt19937_64& Engine();
};

}  // namespace us
