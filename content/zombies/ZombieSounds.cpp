/*
 * Synthesises sounds in code: a pitch sweep mixed with seeded noise is filtered, shaped in
 * loudness, normalised and turned into a named clip, with one recipe each for groans, thuds and
 * screams. The getters feed these recipes different pitches, lengths and seeds, while the fire
 * loop is mixed from noise alone. Results sit in function-local statics, so synthesis happens on a
 * getter's first call and later calls return the same clips. Callers therefore share them, and the
 * first call carries the cost.
 */
#include "content/zombies/ZombieSounds.h"

#include "engine/audio/Signal.h"

namespace us::content {

namespace {

// A groan: a low buzzy voice sliding through a vowel band, with breath and rasp.
AudioClipPtr Groan(const char* name, float fromHz, float toHz, float seconds, float vowelHz, float rasp,
                   uint32_t seed) {
    Signal s = Signal::Sweep(fromHz, toHz, seconds, Wave::Saw);
    s.Mix(Signal::Noise(seconds, NoiseColor::Pink, seed), 0, 0.35f);
    // Two of the envelope's times grow with the clip: at 1.6 s they come to 0.48 and 0.64 s, so
    // short and long groans keep a similar contour. Distortion comes after the envelope, so the
    // louder middle is driven harder than the quiet ends.
    s.BandPass(vowelHz, 1.2f).Envelope({0.05f, seconds * 0.3f, 0.7f, seconds * 0.4f}).Distort(rasp);
    return s.Normalize(0.6f).ToClip(name);
}

// A thud of meat: a short low knock under a burst of filtered noise.
AudioClipPtr Flesh(const char* name, float hz, float seconds, uint32_t seed) {
    // The pitch falls an octave over the clip, from 140 Hz to 70 Hz for flesh_0.
    Signal s = Signal::Sweep(hz, hz * 0.5f, seconds, Wave::Sine);
    s.Mix(Signal::Noise(seconds, NoiseColor::Brown, seed), 0, 0.6f);
    s.LowPass(1800).Decay(seconds * 0.35f);
    return s.Normalize(0.8f).ToClip(name);
}

// A scream in the fire: a high strained voice wavering as it rises, torn by rasp.
AudioClipPtr Scream(const char* name, float fromHz, float toHz, float seconds, uint32_t seed) {
    Signal s = Signal::Sweep(fromHz, toHz, seconds, Wave::Saw);
    s.Mix(Signal::Noise(seconds, NoiseColor::Pink, seed), 0, 0.5f);
    // The reverse of the groan's order: distorting before the envelope keeps the rasp strong even
    // where the scream fades.
    s.BandPass(1100, 0.9f).Tremolo(7, 0.35f).Distort(3.5f);
    s.Envelope({0.08f, seconds * 0.2f, 0.8f, seconds * 0.45f});
    return s.Normalize(0.7f).ToClip(name);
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

const std::vector<AudioClipPtr>& ZombieOnFireSounds() {
    static const std::vector<AudioClipPtr> clips = {Scream("z_fire_0", 260, 420, 1.8f, 81),
                                                    Scream("z_fire_1", 300, 380, 1.5f, 82),
                                                    Scream("z_fire_2", 240, 460, 2.2f, 83)};
    return clips;
}

// Flames on a body: a low roar with pops of crackle, looped while the fire burns.
AudioClipPtr FireCrackleSound() {
    static const AudioClipPtr clip = [] {
        const float seconds = 2.0f;
        Signal s = Signal::Noise(seconds, NoiseColor::Brown, 91);
        // The roar is filtered before the pops go in; afterwards, the 600 Hz low-pass would
        // swallow their crackle.
        s.LowPass(600).Tremolo(5, 0.4f).Gain(0.6f);
        for (int i = 0; i < 14; ++i) {
            // Since 37 shares no factor with 100, the 14 pops land at different, scattered times:
            // 0, 0.74, 1.48, 0.22 s and so on. The latest starts at 1.92 s and lasts 0.03 s, so it
            // ends before the loop point.
            float at = seconds * float((i * 37) % 100) / 100.0f;
            Signal pop = Signal::Noise(0.03f, NoiseColor::White, uint32_t(100 + i));
            pop.HighPass(2000).Decay(0.008f);
            s.Mix(pop, at, 0.5f + 0.04f * float(i % 5));
        }
        return s.Normalize(0.5f).ToClip("fire_crackle");
    }();
    return clip;
}

}  // namespace us::content
