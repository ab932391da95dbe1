/*
 * Draws every value from one shared 64-bit Mersenne Twister, so the same seed and the same order
 * of calls repeat the same sequence. The sphere and circle methods redraw until a point fits, so
 * the number of draws they use up varies.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace us {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(0x5eed5eedULL);
    return engine;
}

void Random::InitState(uint64_t seed) {
    Engine().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Engine());
}

float Random::value() {
    // 24 random bits over 2^24 - 1, so both ends are reachable.
    uint64_t bits = Engine()() >> 40;
    return float(double(bits) / double((1u << 24) - 1));
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 p = insideUnitSphere();
        float len = glm::length(p);
        // Near-zero vectors are drawn again, as dividing by their length would give a poor
        // direction or none.
        if (len > 1e-4f) return p / len;
    }
}

Quat Random::rotation() {
    return math::LookRotation(onUnitSphere(), onUnitSphere());
}

}  // namespace us
