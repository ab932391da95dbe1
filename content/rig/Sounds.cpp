/*
 * Synthesizes the game's short sounds from tones and filtered noise instead of loading them. Tunes
 * go through Jingle, which plays Pluck as its instrument, and grunts go through Voice. The public
 * functions hold their clips in function-local statics, so the first call does the synthesis and
 * later calls return the same clips.
 */
#include "content/rig/Sounds.h"

#include "engine/audio/Signal.h"

namespace us::content {

namespace {

Signal Pluck(float hz, float seconds, float velocity) {
    Signal s = Signal::Tone(hz, seconds, Wave::Triangle);
    s.Mix(Signal::Tone(hz * 2, seconds, Wave::Sine), 0, 0.3f);
    // Velocity scales the note after its envelope, so it changes loudness and not shape.
    s.Envelope({0.005f, 0.15f, 0.4f, 0.2f}).Gain(velocity);
    return s;
}

// Notes start one step apart but last 1.5 steps, so neighbours overlap, and the last rings for
// four. With a step of 0.06, two notes start at 0 and 0.06 s and last 0.09 and 0.24 s.
AudioClipPtr Jingle(const char* name, const std::vector<int>& midi, float step) {
    std::vector<Note> notes;
    for (size_t i = 0; i < midi.size(); ++i)
        notes.push_back({float(i) * step, i + 1 == midi.size() ? step * 4 : step * 1.5f, midi[i], 0.8f});
    return Signal::Sequence(notes, Pluck).Echo(0.18f, 0.3f, 2).Normalize(0.8f).ToClip(name);
}

// A grunt: a falling buzzy voice through a vowel-like band, with breath.
AudioClipPtr Voice(const char* name, float fromHz, float toHz, float seconds, float vowelHz, uint32_t seed) {
    Signal s = Signal::Sweep(fromHz, toHz, seconds, Wave::Saw);
    s.Mix(Signal::Noise(seconds, NoiseColor::Pink, seed), 0, 0.25f);
    // Two envelope times scale with the length: 0.25 s gives 0.075 and 0.1 s. Normalizing comes
    // last because the filter and distortion change the level.
    s.BandPass(vowelHz, 1.5f).Envelope({0.01f, seconds * 0.3f, 0.6f, seconds * 0.4f}).Distort(1.5f);
    return s.Normalize(0.7f).ToClip(name);
}

}  // namespace

const std::vector<AudioClipPtr>& HurtSounds() {
    static const std::vector<AudioClipPtr> clips = {Voice("hurt_0", 210, 150, 0.25f, 700, 3),
                                                    Voice("hurt_1", 240, 170, 0.3f, 900, 5),
                                                    Voice("hurt_2", 190, 140, 0.22f, 600, 7)};
    return clips;
}

const std::vector<AudioClipPtr>& DeathSounds() {
    static const std::vector<AudioClipPtr> clips = {Voice("death_0", 220, 90, 1.1f, 650, 11),
                                                    Voice("death_1", 200, 80, 1.3f, 500, 13)};
    return clips;
}

AudioClipPtr PickupSound() {
    static const AudioClipPtr clip = Jingle("pickup", {72, 79}, 0.06f);
    return clip;
}

const std::vector<AudioClipPtr>& WinSounds() {
    // Rising major arpeggios.
    static const std::vector<AudioClipPtr> clips = {Jingle("win_0", {60, 64, 67, 72}, 0.14f),
                                                    Jingle("win_1", {62, 66, 69, 74, 78}, 0.12f)};
    return clips;
}

const std::vector<AudioClipPtr>& FailSounds() {
    // Falling minor lines, slower.
    static const std::vector<AudioClipPtr> clips = {Jingle("fail_0", {67, 63, 60, 55}, 0.25f),
                                                    Jingle("fail_1", {65, 62, 58, 53, 50}, 0.22f)};
    return clips;
}

}  // namespace us::content
