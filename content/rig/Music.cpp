#include "content/rig/Music.h"

#include <string>

#include "engine/audio/Signal.h"

namespace us::content {

namespace {

constexpr int kRate = 22050;  // music needs no more, and a loop builds twice as fast

Signal Bass(float hz, float seconds, float velocity) {
    Signal s = Signal::Tone(hz, seconds, Wave::Saw, kRate);
    s.LowPass(hz * 4).Envelope({0.005f, 0.12f, 0.5f, 0.08f}).Gain(velocity);
    return s;
}

Signal Pad(float hz, float seconds, float velocity) {
    Signal s = Signal::Tone(hz, seconds, Wave::Triangle, kRate);
    s.Mix(Signal::Tone(hz * 1.005f, seconds, Wave::Triangle, kRate), 0, 0.7f);
    s.LowPass(1800).Envelope({seconds * 0.3f, seconds * 0.2f, 0.7f, seconds * 0.3f}).Gain(velocity);
    return s;
}

Signal Hit(float hz, float seconds, float velocity) {
    // Low notes are kicks, high ones a closed hat.
    if (hz < 200) {
        Signal s = Signal::Sweep(hz * 2, hz * 0.5f, seconds, Wave::Sine, kRate);
        return s.Decay(0.08f).Gain(velocity);
    }
    Signal s = Signal::Noise(seconds, NoiseColor::White, uint32_t(hz), kRate);
    return s.HighPass(6000).Decay(0.02f).Gain(velocity * 0.4f);
}

struct TrackDesc {
    const char* name;
    float beat;                  // seconds a beat
    std::vector<int> roots;      // one bar of four beats each
    std::vector<int> bassSteps;  // offsets from the root, eighth notes of a bar
};

AudioClipPtr Track(const TrackDesc& d) {
    std::vector<Note> bass, pad, beat;
    const float bar = d.beat * 4;
    const float eighth = d.beat / 2;
    for (size_t b = 0; b < d.roots.size(); ++b) {
        const float at = float(b) * bar;
        const int root = d.roots[b];
        for (size_t i = 0; i < d.bassSteps.size(); ++i)
            bass.push_back({at + float(i) * eighth, eighth * 0.9f, root + d.bassSteps[i], i % 4 == 0 ? 1.0f : 0.7f});
        // A minor triad an octave and more above the bass.
        for (int interval : {12, 15, 19})
            pad.push_back({at, bar, root + interval + 12, 0.25f});
        for (int q = 0; q < 4; ++q) {
            beat.push_back({at + float(q) * d.beat, 0.3f, 36, q % 2 == 0 ? 0.9f : 0.6f});
            beat.push_back({at + float(q) * d.beat + eighth, 0.08f, 100 + q, 0.5f});
        }
    }
    const float length = bar * float(d.roots.size());
    Signal mix = Signal::Sequence(bass, Bass, kRate).Gain(0.5f);
    mix.Mix(Signal::Sequence(pad, Pad, kRate), 0, 0.35f);
    mix.Mix(Signal::Sequence(beat, Hit, kRate), 0, 0.5f);
    // Exactly the loop's length, so the loop does not stumble.
    return mix.Resize(length).Normalize(0.85f).ToClip(d.name);
}

}  // namespace

const std::vector<AudioClipPtr>& LevelMusic() {
    static const std::vector<AudioClipPtr> tracks = {
        Track({"music_night_0", 0.5f, {33, 33, 36, 31}, {0, 0, 12, 0, 0, 7, 0, 10}}),
        Track({"music_night_1", 0.43f, {28, 31, 26, 28}, {0, 12, 0, 0, 7, 0, 5, 3}}),
    };
    return tracks;
}

AudioClipPtr HeadshotNotice() {
    static const AudioClipPtr clip = [] {
        Signal s = Signal::Tone(Signal::MidiToHz(84), 0.09f, Wave::Square);
        s.Append(Signal::Tone(Signal::MidiToHz(91), 0.16f, Wave::Square));
        s.LowPass(5000).Envelope({0.003f, 0.05f, 0.6f, 0.08f});
        return s.Normalize(0.6f).ToClip("notice_headshot");
    }();
    return clip;
}

}  // namespace us::content
