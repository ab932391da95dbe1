#include "content/zombies/ZombieSounds.h"

#include "engine/audio/Signal.h"

namespace us::content {

namespace {

// A groan: a low buzzy voice sliding through a vowel band, with breath and rasp.
AudioClipPtr Groan(const char* name, float fromHz, float toHz, float seconds, float vowelHz, float rasp,
                   uint32_t seed) {
    Signal s = Signal::Sweep(fromHz, toHz, seconds, Wave::Saw);
    s.Mix(Signal::Noise(seconds, NoiseColor::Pink, seed), 0, 0.35f);
    s.BandPass(vowelHz, 1.2f).Envelope({0.05f, seconds * 0.3f, 0.7f, seconds * 0.4f}).Distort(rasp);
    return s.Normalize(0.6f).ToClip(name);
}

// A thud of meat: a short low knock under a burst of filtered noise.
AudioClipPtr Flesh(const char* name, float hz, float seconds, uint32_t seed) {
    Signal s = Signal::Sweep(hz, hz * 0.5f, seconds, Wave::Sine);
    s.Mix(Signal::Noise(seconds, NoiseColor::Brown, seed), 0, 0.6f);
    s.LowPass(1800).Decay(seconds * 0.35f);
    return s.Normalize(0.8f).ToClip(name);
}

}  // namespace

const std::vector<AudioClipPtr>& ZombieIdleSounds() {
    static const std::vector<AudioClipPtr> clips = {Groan("z_idle_0", 95, 80, 1.6f, 420, 1.4f, 21),
                                                    Groan("z_idle_1", 88, 92, 1.9f, 380, 1.3f, 22),
                                                    Groan("z_idle_2", 100, 75, 1.4f, 460, 1.5f, 23)};
    return clips;
}

const std::vector<AudioClipPtr>& ZombiePursuitSounds() {
    static const std::vector<AudioClipPtr> clips = {Groan("z_pursuit_0", 120, 95, 1.2f, 520, 2.0f, 31),
                                                    Groan("z_pursuit_1", 110, 130, 1.0f, 600, 2.2f, 32),
                                                    Groan("z_pursuit_2", 130, 100, 1.3f, 480, 1.8f, 33)};
    return clips;
}

const std::vector<AudioClipPtr>& ZombieRageSounds() {
    static const std::vector<AudioClipPtr> clips = {Groan("z_rage_0", 210, 140, 0.9f, 800, 3.0f, 41),
                                                    Groan("z_rage_1", 230, 160, 0.8f, 900, 3.2f, 42)};
    return clips;
}

const std::vector<AudioClipPtr>& ZombieAttackSounds() {
    static const std::vector<AudioClipPtr> clips = {Groan("z_attack_0", 180, 110, 0.5f, 700, 3.0f, 51),
                                                    Groan("z_attack_1", 200, 120, 0.45f, 750, 3.5f, 52),
                                                    Groan("z_attack_2", 170, 100, 0.6f, 650, 2.8f, 53)};
    return clips;
}

const std::vector<AudioClipPtr>& ZombieHurtSounds() {
    static const std::vector<AudioClipPtr> clips = {Groan("z_hurt_0", 160, 90, 0.35f, 600, 2.5f, 61),
                                                    Groan("z_hurt_1", 150, 85, 0.4f, 550, 2.5f, 62)};
    return clips;
}

const std::vector<AudioClipPtr>& FleshImpactSounds() {
    static const std::vector<AudioClipPtr> clips = {
        Flesh("flesh_0", 140, 0.12f, 71), Flesh("flesh_1", 120, 0.15f, 72), Flesh("flesh_2", 160, 0.1f, 73),
        Flesh("flesh_3", 110, 0.18f, 74), Flesh("flesh_4", 150, 0.13f, 75), Flesh("flesh_5", 130, 0.16f, 76)};
    return clips;
}

}  // namespace us::content
