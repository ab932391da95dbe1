/*
 * Builds mono sound in a float buffer: static generators fill it, and chained methods rewrite it
 * in place and return the same signal. Order matters, because each step works on what the previous
 * one left. Times in seconds become sample counts through Frames, and Mix is the shared path by
 * which Sequence, Echo and Append add sound and lengthen the buffer. Gain and Mix don't clip, so
 * values may pass 1 along the way. ToClip and Stereo hand the result to AudioClip.
 */
#include "engine/audio/Signal.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Biquad.h"

namespace us {
namespace {

constexpr double kTau = 6.283185307179586;

float Oscillator(Wave wave, double phase) {  // phase in [0, 1)
    switch (wave) {
        case Wave::Sine:
            return float(std::sin(kTau * phase));
        case Wave::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        case Wave::Saw:
            return float(2 * phase - 1);
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5, then falls back, passing zero at 0.25 and
            // 0.75.
            return float(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    }
    return 0;
}

// A small, fast generator so the same seed gives the same sound on every machine.
struct XorShift {
    // Must not be zero: shifts and xors of zero give zero, and the output would stick at -1.
    uint32_t s;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the 32-bit range onto -1 to 1; a state of 2147483648 gives 0.
        return float(s) / 2147483648.0f - 1.0f;
    }
};

}  // namespace

int Signal::Frames(float seconds) const {
    // Rounds to the nearest sample, and negative times give zero, so callers can cast the result
    // to size_t.
    return std::max(0, int(std::lround(double(seconds) * rate_)));
}

float Signal::MidiToHz(float midi) {
    // Twelve semitones double the frequency: 69 gives 440 Hz, 81 gives 880 and 57 gives 220.
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

Signal Signal::Silence(float seconds, int rate) {
    Signal s(rate);
    s.samples_.assign(size_t(s.Frames(seconds)), 0.0f);
    return s;
}

Signal Signal::Tone(float hz, float seconds, Wave wave, int rate) {
    return Sweep(hz, hz, seconds, wave, rate);
}

Signal Signal::Sweep(float fromHz, float toHz, float seconds, Wave wave, int rate) {
    Signal s = Silence(seconds, rate);
    // The glide works on the ratio f1 / f0, so both ends must be above zero.
    double f0 = std::max(1e-3f, fromHz), f1 = std::max(1e-3f, toHz);
    double n = double(s.samples_.size());
    double phase = 0;
    for (size_t i = 0; i < s.samples_.size(); ++i) {
        s.samples_[i] = Oscillator(wave, phase);
        // Equal steps multiply the frequency equally: from 100 to 400 Hz, the midpoint is 200.
        // Dividing by n - 1 makes the last sample reach f1, and a single sample stays at f0.
        double f = f0 * std::pow(f1 / f0, n > 1 ? double(i) / (n - 1) : 0.0);
        // Phase is accumulated rather than computed from time, so the wave stays continuous while
        // the frequency changes. Wrapping it keeps it in the range Oscillator expects.
        phase += f / rate;
        phase -= std::floor(phase);
    }
    return s;
}

Signal Signal::Noise(float seconds, NoiseColor color, uint32_t seed, int rate) {
    Signal s = Silence(seconds, rate);
    XorShift rng{seed ? seed : 1};
    float b0 = 0, b1 = 0, b2 = 0, brown = 0;
    for (float& x : s.samples_) {
        float w = rng.Next();
        switch (color) {
            case NoiseColor::White:
                x = w;
                break;
            case NoiseColor::Pink:  // three-pole approximation of a -3 dB/octave slope
                b0 = 0.99765f * b0 + w * 0.0990460f;
                b1 = 0.96300f * b1 + w * 0.2965164f;
                b2 = 0.57000f * b2 + w * 1.0526913f;
                x = std::clamp((b0 + b1 + b2 + w * 0.1848f) * 0.25f, -1.0f, 1.0f);
                break;
            case NoiseColor::Brown:
                // A running sum of small white steps; the factor 0.998 pulls it back towards zero
                // so it doesn't drift to a limit and stay there.
                brown = std::clamp(brown + w * 0.02f, -1.0f, 1.0f) * 0.998f;
                x = std::clamp(brown * 3.0f, -1.0f, 1.0f);
                break;
        }
    }
    return s;
}

// Overlapping notes add up, and the result grows to the end of the latest one. An empty list gives
// an empty signal.
Signal Signal::Sequence(const std::vector<Note>& notes,
                        const std::function<Signal(float, float, float)>& instrument, int rate) {
    Signal out(rate);
    for (const Note& n : notes)
        out.Mix(instrument(MidiToHz(float(n.midi)), n.duration, n.velocity), n.start);
    return out;
}

Signal& Signal::Gain(float g) {
    for (float& x : samples_)
        x *= g;
    return *this;
}

Signal& Signal::Envelope(const Adsr& e) {
    double n = double(samples_.size());
    double a = std::max(0.0f, e.attack) * rate_, d = std::max(0.0f, e.decay) * rate_;
    // A release longer than the signal is cut to its length, so the fade then covers everything.
    double r = std::min(double(std::max(0.0f, e.release)) * rate_, n);
    double releaseStart = n - r;
    for (size_t i = 0; i < samples_.size(); ++i) {
        double t = double(i);
        double level;
        // With a zero attack or decay its branch is not entered, which also avoids dividing by
        // zero.
        if (t < a)
            level = t / a;
        else if (t < a + d)
            level = 1 - (1 - e.sustain) * (t - a) / d;
        else
            level = e.sustain;
        // The release multiplies the level already reached, so it can overlap attack or decay.
        // With 100 samples and a release of 20, sample 90 is halved and sample 99 keeps a
        // twentieth.
        if (t >= releaseStart && r > 0) level *= (n - t) / r;
        samples_[i] *= float(level);
    }
    return *this;
}

Signal& Signal::Decay(float seconds) {
    // Per-sample factor: multiplied over `seconds` × rate samples it comes to 1/e. The floor keeps
    // the divisor above zero.
    double k = std::exp(-1.0 / (std::max(1e-4f, seconds) * rate_));
    double level = 1;
    for (float& x : samples_) {
        x *= float(level);
        level *= k;
    }
    return *this;
}

Signal& Signal::FadeIn(float seconds) {
    // Limited to the signal's length; when it is zero the loop doesn't run, so nothing is divided
    // by it.
    size_t n = std::min(samples_.size(), size_t(Frames(seconds)));
    for (size_t i = 0; i < n; ++i)
        samples_[i] *= float(i) / float(n);
    return *this;
}

Signal& Signal::FadeOut(float seconds) {
    size_t n = std::min(samples_.size(), size_t(Frames(seconds)));
    // Counts back from the end, so the very last sample becomes zero.
    for (size_t i = 0; i < n; ++i)
        samples_[samples_.size() - 1 - i] *= float(i) / float(n);
    return *this;
}

Signal& Signal::LowPass(float hz, float q) {
    // A new filter starts with empty memory, so repeated calls act as separate filters in series.
    Biquad f = Biquad::LowPass(float(rate_), hz, q);
    for (float& x : samples_)
        x = f.Process(x);
    return *this;
}

Signal& Signal::HighPass(float hz, float q) {
    Biquad f = Biquad::HighPass(float(rate_), hz, q);
    for (float& x : samples_)
        x = f.Process(x);
    return *this;
}

Signal& Signal::BandPass(float hz, float q) {
    Biquad f = Biquad::BandPass(float(rate_), hz, q);
    for (float& x : samples_)
        x = f.Process(x);
    return *this;
}

Signal& Signal::LowPassSweep(float fromHz, float toHz, float q) {
    Biquad f = Biquad::LowPass(float(rate_), fromHz, q);
    double f0 = std::max(1.0f, fromHz), f1 = std::max(1.0f, toHz);
    double n = double(samples_.size());
    // Retuning every 32 samples is smooth to the ear and cheap.
    for (size_t i = 0; i < samples_.size(); ++i) {
        // Only the coefficients change here, since a new filter would lose its memory and click.
        // From 6000 to 300 Hz, the cutoff halfway is about 1342 Hz.
        if (i % 32 == 0)
            f.Retune(Biquad::LowPass(float(rate_), float(f0 * std::pow(f1 / f0, double(i) / n)), q));
        samples_[i] = f.Process(samples_[i]);
    }
    return *this;
}

Signal& Signal::Distort(float drive) {
    // The floor avoids 0 / 0 at zero drive. Dividing by tanh(d) keeps an input of 1 at 1; with
    // drive 2, an input of 0.5 becomes about 0.79.
    float d = std::max(drive, 1e-3f);
    float norm = std::tanh(d);
    for (float& x : samples_)
        x = std::tanh(d * x) / norm;
    return *this;
}

Signal& Signal::Tremolo(float hz, float depth) {
    float dep = std::clamp(depth, 0.0f, 1.0f);
    for (size_t i = 0; i < samples_.size(); ++i) {
        // The wobble runs from 0 to 1, so it only lowers the level: depth 0.5 moves the gain
        // between 0.5 and 1, starting at 0.75.
        double lfo = 0.5 * (1 + std::sin(kTau * hz * double(i) / rate_));
        samples_[i] *= float(1 - dep * lfo);
    }
    return *this;
}

Signal& Signal::Echo(float delay, float feedback, int repeats) {
    // Copied first because Mix changes this signal, and later repeats would otherwise echo the
    // echoes. Feedback 0.5 gives gains of 0.5, 0.25 and so on.
    Signal dry = *this;
    float g = 1;
    for (int k = 1; k <= repeats; ++k) {
        g *= feedback;
        Mix(dry, delay * float(k), g);
    }
    return *this;
}

Signal& Signal::Mix(const Signal& other, float at, float gain) {
    size_t start = size_t(Frames(std::max(0.0f, at)));
    // Source samples per output sample: 22050 Hz into 44100 Hz gives 0.5, so 100 samples become
    // 200 and output 3 reads halfway between samples 1 and 2.
    double step = double(other.rate_) / rate_;
    size_t count = other.rate_ == rate_ ? other.samples_.size()
                                        : size_t(std::floor(double(other.samples_.size()) / step));
    // Grows but never shrinks; a gap before `start` is filled with silence.
    if (samples_.size() < start + count) samples_.resize(start + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        float v;
        if (other.rate_ == rate_) {
            v = other.samples_[i];
        } else {
            double p = double(i) * step;
            size_t j = size_t(p);
            double frac = p - double(j);
            // Past the last sample it interpolates towards silence instead of reading beyond the
            // buffer.
            float next = j + 1 < other.samples_.size() ? other.samples_[j + 1] : 0.0f;
            v = float((1 - frac) * other.samples_[j] + frac * next);
        }
        samples_[start + i] += v * gain;
    }
    return *this;
}

Signal& Signal::Append(const Signal& other) {
    return Mix(other, length());
}

Signal& Signal::Normalize(float peak) {
    float p = Peak();
    if (p > 0) Gain(peak / p);
    return *this;
}

Signal& Signal::Resize(float seconds) {
    samples_.resize(size_t(Frames(seconds)), 0.0f);
    return *this;
}

float Signal::Peak() const {
    float p = 0;
    for (float x : samples_)
        p = std::max(p, std::abs(x));
    return p;
}

float Signal::Rms() const {
    if (samples_.empty()) return 0;
    // Summed in double so that small squares aren't lost against a large total in long signals.
    double sum = 0;
    for (float x : samples_)
        sum += double(x) * x;
    return float(std::sqrt(sum / double(samples_.size())));
}

AudioClipPtr Signal::ToClip(std::string name) const {
    return AudioClip::FromSamples(std::move(name), samples_, 1, rate_);
}

AudioClipPtr Signal::Stereo(std::string name, const Signal& left, const Signal& right) {
    size_t n = std::max(left.samples_.size(), right.samples_.size());
    // Interleaved, left in even slots and right in odd ones. The zero fill provides the padding: 3
    // left and 2 right samples give 6 values, the last one 0.
    std::vector<float> data(n * 2, 0.0f);
    for (size_t i = 0; i < left.samples_.size(); ++i)
        data[2 * i] = left.samples_[i];
    for (size_t i = 0; i < right.samples_.size(); ++i)
        data[2 * i + 1] = right.samples_[i];
    return AudioClip::FromSamples(std::move(name), std::move(data), 2, left.rate_);
}

}  // namespace us
