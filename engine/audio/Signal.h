#pragma once
// Procedural sound: a mono buffer of samples with chainable generators, envelopes, filters
// and mixing, so content can build gunshots, impacts, groans, alarms and music in code:
//   Signal::Noise(0.4f).LowPassSweep(6000, 300).Decay(0.08f).Normalize().ToClip("shot")
// Every operation is deterministic (noise takes a seed).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace us {

enum class Wave { Sine, Square, Saw, Triangle };
enum class NoiseColor { White, Pink, Brown };

// Attack, decay and release in seconds; sustain is a level in [0, 1]. The release ends at
// the end of the signal.
struct Adsr {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;
};

// A note of a melody: start and duration in seconds, pitch as a MIDI note number (69 = A4).
struct Note {
    float start = 0;
    float duration = 0.25f;
    int midi = 69;
    float velocity = 1;
};

class Signal {
public:
    static constexpr int kDefaultRate = 44100;

    explicit Signal(int rate = kDefaultRate) : rate_(rate) {}
    static Signal Silence(float seconds, int rate = kDefaultRate);
    static Signal Tone(float hz, float seconds, Wave wave = Wave::Sine, int rate = kDefaultRate);
    // Frequency gliding exponentially from `fromHz` to `toHz` (groans, sirens, drops).
    static Signal Sweep(float fromHz, float toHz, float seconds, Wave wave = Wave::Sine,
                        int rate = kDefaultRate);
    static Signal Noise(float seconds, NoiseColor color = NoiseColor::White, uint32_t seed = 1,
                        int rate = kDefaultRate);
    // Each note rendered by `instrument(hz, seconds, velocity)` and mixed in at its start.
    static Signal Sequence(const std::vector<Note>& notes,
                           const std::function<Signal(float, float, float)>& instrument,
                           int rate = kDefaultRate);
    static float MidiToHz(float midi);

    Signal& Gain(float g);
    Signal& Envelope(const Adsr& e);
    // Exponential decay: the level falls by 1/e every `seconds`.
    Signal& Decay(float seconds);
    Signal& FadeIn(float seconds);
    Signal& FadeOut(float seconds);
    Signal& LowPass(float hz, float q = 0.7071f);
    Signal& HighPass(float hz, float q = 0.7071f);
    Signal& BandPass(float hz, float q = 1.0f);
    // Low-pass whose cutoff glides exponentially over the signal (a shot's boom closing).
    Signal& LowPassSweep(float fromHz, float toHz, float q = 0.7071f);
    // Soft clipping: tanh(drive × x) / tanh(drive).
    Signal& Distort(float drive);
    // Amplitude wobble at `hz`, depth in [0, 1] (alarms, rattles).
    Signal& Tremolo(float hz, float depth);
    // `repeats` echoes `delay` seconds apart, each `feedback` times the last; lengthens.
    Signal& Echo(float delay, float feedback, int repeats);
    // Adds `other` (resampled if its rate differs) starting at `at` seconds; lengthens.
    Signal& Mix(const Signal& other, float at = 0, float gain = 1);
    Signal& Append(const Signal& other);
    // Scales so the loudest sample is `peak` (a silent signal stays silent).
    Signal& Normalize(float peak = 0.9f);
    Signal& Resize(float seconds);

    int rate() const { return rate_; }
    float length() const { return float(samples_.size()) / float(rate_); }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }
    float Peak() const;
    float Rms() const;

    // Samples are clamped to [-1, 1] in the clip.
    AudioClipPtr ToClip(std::string name) const;
    // Two signals of one rate as a stereo clip (the shorter one padded with silence).
    static AudioClipPtr Stereo(std::string name, const Signal& left, const Signal& right);

private:
    int Frames(float seconds) const;
    int rate_;
    std::vector<float> samples_;
};

}  // namespace us
