#pragma once
// A second-order filter section (the usual low-pass, high-pass and band-pass shapes), run
// sample by sample; the building block of Signal's filters.
namespace us {

class Biquad {
public:
    static Biquad LowPass(float sampleRate, float cutoffHz, float q = 0.7071f);
    static Biquad HighPass(float sampleRate, float cutoffHz, float q = 0.7071f);
    // Peak gain 1 at `centreHz`.
    static Biquad BandPass(float sampleRate, float centreHz, float q = 1.0f);

    float Process(float x);
    // New coefficients of the same shape, keeping the filter's memory (for sweeps).
    void Retune(const Biquad& shape);

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace us
