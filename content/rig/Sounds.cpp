#include "content/rig/Sounds.h"

#include "engine/audio/Signal.h"

namespace us::content {

namespace {

Signal Pluck(float hz, float seconds, float velocity) {
    Signal s = Signal::Tone(hz, seconds, Wave::Triangle);
    s.Mix(Signal::Tone(hz * 2, seconds, Wave::Sine), 0, 0.3f);
    s.Envelope({0.005f, 0.15f, 0.4f, 0.2f}).Gain(velocity);
    return s;
}

AudioClipPtr Jingle(const char* name, const std::vector<int>& midi, float step) {
    std::vector<Note> notes;
    for (size_t i = 0; i < midi.size(); ++i)
        notes.push_back({float(i) * step, i + 1 == midi.size() ? step * 4 : step * 1.5f, midi[i], 0.8f});
    return Signal::Sequence(notes, Pluck).Echo(0.18f, 0.3f, 2).Normalize(0.8f).ToClip(name);
}

}  // namespace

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
