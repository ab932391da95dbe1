/*
 * Turns a frequency and a Q into five filter coefficients, then applies them one sample at a time.
 * The three factories share the terms from Prepare and divide by a0 up front, so Process needs no
 * division. Process carries two past inputs and two past outputs between calls, which is why one
 * instance serves one continuous stream.
 */
#include "engine/audio/Biquad.h"

#include <algorithm>
#include <cmath>

namespace us {
namespace {

struct Terms {
    float cosw, alpha;
};

Terms Prepare(float rate, float hz, float q) {
    // Keep the frequency inside (0, Nyquist) so the coefficients stay stable.
    float f = std::clamp(hz, 1.0f, rate * 0.49f);
    float w = 2.0f * 3.14159265358979f * f / rate;
    // The floor of 0.05 keeps the division finite when q is zero or negative.
    return {std::cos(w), std::sin(w) / (2.0f * std::max(q, 0.05f))};
}

}  // namespace

Biquad Biquad::LowPass(float sampleRate, float cutoffHz, float q) {
    auto [c, a] = Prepare(sampleRate, cutoffHz, q);
    float a0 = 1 + a;
    Biquad b;
    b.b0_ = (1 - c) / 2 / a0;
    b.b1_ = (1 - c) / a0;
    b.b2_ = b.b0_;
    b.a1_ = -2 * c / a0;
    b.a2_ = (1 - a) / a0;
    return b;
}

Biquad Biquad::HighPass(float sampleRate, float cutoffHz, float q) {
    auto [c, a] = Prepare(sampleRate, cutoffHz, q);
    float a0 = 1 + a;
    Biquad b;
    b.b0_ = (1 + c) / 2 / a0;
    b.b1_ = -(1 + c) / a0;
    b.b2_ = b.b0_;
    b.a1_ = -2 * c / a0;
    b.a2_ = (1 - a) / a0;
    return b;
}

Biquad Biquad::BandPass(float sampleRate, float centreHz, float q) {
    auto [c, a] = Prepare(sampleRate, centreHz, q);
    float a0 = 1 + a;
    Biquad b;
    b.b0_ = a / a0;
    b.b1_ = 0;
    b.b2_ = -a / a0;
    b.a1_ = -2 * c / a0;
    b.a2_ = (1 - a) / a0;
    return b;
}

float Biquad::Process(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older slot is filled first; the other order would put the current sample in both.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void Biquad::Retune(const Biquad& shape) {
    b0_ = shape.b0_;
    b1_ = shape.b1_;
    b2_ = shape.b2_;
    a1_ = shape.a1_;
    a2_ = shape.a2_;
}

}  // namespace us
