/*
 * Checks sound synthesis and clip storage by measuring samples, with no engine or device running.
 * Signals are generated, shaped or filtered in place, then judged by level, peak, upward zero
 * crossings or single samples whose value can be worked out by hand. Low sample rates such as 1000
 * Hz keep the arithmetic simple: sample 250 is 0.25 s. The last tests turn signals into clips and
 * probe the limits of clip data access.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Biquad.h"
#include "engine/audio/Signal.h"

namespace us::test {
namespace {

// Counts steps from below zero to zero or above, one per cycle. A wave that starts at or above
// zero gets no count for its first cycle, so 100 cycles may give 99; callers allow for that.
int ZeroCrossingsUp(const Signal& s) {
    int n = 0;
    for (size_t i = 1; i < s.samples().size(); ++i)
        n += s.samples()[i - 1] < 0 && s.samples()[i] >= 0;
    return n;
}

TEST(Signal, WavesHaveTheirFrequencyAndShape) {
    struct Case {
        Wave wave;
        float rms;
    };
    // The expected levels are those of full-scale waves: 1/sqrt(2) for a sine, 1 for a square,
    // 1/sqrt(3) for a saw or triangle.
    for (Case c : {Case{Wave::Sine, 0.7071f}, Case{Wave::Square, 1}, Case{Wave::Saw, 0.5774f},
                   Case{Wave::Triangle, 0.5774f}}) {
        Signal s = Signal::Tone(100, 1, c.wave, 8000);
        EXPECT_EQ(s.samples().size(), 8000u);
        EXPECT_NEAR(ZeroCrossingsUp(s), 100, 1) << int(c.wave);
        EXPECT_NEAR(s.Rms(), c.rms, 0.01) << int(c.wave);
        EXPECT_LE(s.Peak(), 1.0f);
    }
    // A sweep from 100 to 400 Hz spends most cycles near the top: between 100 and 400 in all.
    int cycles = ZeroCrossingsUp(Signal::Sweep(100, 400, 1, Wave::Sine, 8000));
    // A linear glide would give 250 cycles and an exponential one 300 / ln 4, about 216; the range
    // accepts both.
    EXPECT_GT(cycles, 150);
    EXPECT_LT(cycles, 300);
    // Twelve notes make an octave, so 81 is twice the frequency of 69.
    EXPECT_NEAR(Signal::MidiToHz(69), 440, 1e-3);
    EXPECT_NEAR(Signal::MidiToHz(81), 880, 1e-2);
}

TEST(Signal, EnvelopesShapeTheLevel) {
    Signal s = Signal::Silence(1, 1000);
    for (float& x : s.samples())
        x = 1;
    // The input is all ones, so each sample now equals the envelope's gain. The release takes the
    // last 0.2 s, from 0.8 s on, and falls from the sustain level 0.5, hence 0.25 at 0.9 s.
    s.Envelope({0.1f, 0.1f, 0.5f, 0.2f});
    auto at = [&](float t) { return s.samples()[size_t(t * 1000)]; };
    EXPECT_NEAR(at(0.05f), 0.5f, 0.01);  // half way up the attack
    EXPECT_NEAR(at(0.1f), 1.0f, 0.01);
    EXPECT_NEAR(at(0.15f), 0.75f, 0.01);  // half way down the decay
    EXPECT_NEAR(at(0.5f), 0.5f, 0.01);
    EXPECT_NEAR(at(0.9f), 0.25f, 0.01);  // half way through the release
    EXPECT_NEAR(s.samples().back(), 0.0f, 0.01);

    Signal d = Signal::Silence(1, 1000);
    for (float& x : d.samples())
        x = 1;
    // The argument is a time constant: after 0.1 s, sample 100, the level is 1/e, about 0.37.
    d.Decay(0.1f);
    EXPECT_NEAR(d.samples()[100], std::exp(-1.0f), 0.01);
    Signal f = Signal::Silence(1, 1000);
    for (float& x : f.samples())
        x = 1;
    // The fade-out covers the last 0.25 s, so it begins at sample 750 and is half done at 875.
    // Sample 600 lies between the two fades and keeps its full level.
    f.FadeIn(0.5f).FadeOut(0.25f);
    EXPECT_NEAR(f.samples()[250], 0.5f, 0.01);
    EXPECT_NEAR(f.samples()[600], 1.0f, 0.01);
    EXPECT_NEAR(f.samples()[875], 0.5f, 0.01);
}

TEST(Signal, FiltersPassTheirBandAndCutTheRest) {
    struct Case {
        const char* what;
        std::function<void(Signal&)> filter;
        float lowGain, highGain;  // 200 Hz and 5000 Hz tones at 44.1 kHz
    };
    // The 0.04 is (1/5) squared: a second-order filter leaves about that much of a tone five times
    // beyond its cutoff.
    for (const Case& c : {Case{"low-pass 1 kHz", [](Signal& s) { s.LowPass(1000); }, 1.0f, 0.04f},
                          Case{"high-pass 1 kHz", [](Signal& s) { s.HighPass(1000); }, 0.04f, 1.0f},
                          Case{"band-pass 5 kHz", [](Signal& s) { s.BandPass(5000, 2); }, 0.02f, 1.0f}}) {
        for (auto [hz, want] : {std::pair{200.0f, c.lowGain}, std::pair{5000.0f, c.highGain}}) {
            Signal s = Signal::Tone(hz, 0.5f);
            // Taken before filtering, because the filter changes the signal in place. The ratio is
            // then the filter's gain, whatever the tone's own level.
            float before = s.Rms();
            c.filter(s);
            EXPECT_NEAR(s.Rms() / before, want, 0.03f + want * 0.1f) << c.what << " at " << hz;
        }
    }
    // A closing low-pass lets highs through at the start and not at the end.
    Signal sw = Signal::Tone(3000, 1).LowPassSweep(20000, 100);
    float head = 0, tail = 0;
    for (size_t i = 1000; i < 5000; ++i)
        head = std::max(head, std::abs(sw.samples()[i]));
    for (size_t i = 40000; i < 44100; ++i)
        tail = std::max(tail, std::abs(sw.samples()[i]));
    EXPECT_GT(head, 0.8f);
    EXPECT_LT(tail, 0.01f);
}

TEST(Signal, NoiseIsRepeatableAndColoured) {
    Signal a = Signal::Noise(0.5f, NoiseColor::White, 7);
    Signal b = Signal::Noise(0.5f, NoiseColor::White, 7);
    Signal c = Signal::Noise(0.5f, NoiseColor::White, 8);
    EXPECT_EQ(a.samples(), b.samples());
    EXPECT_NE(a.samples(), c.samples());
    // White noise spread evenly over -1 to 1 has an RMS of 1/sqrt(3).
    EXPECT_NEAR(a.Rms(), 0.577f, 0.02);
    // Redder noise keeps less of its energy above 5 kHz.
    auto highShare = [](Signal s) {
        float all = s.Rms();
        return s.HighPass(5000).Rms() / all;
    };
    float white = highShare(a);
    float pink = highShare(Signal::Noise(0.5f, NoiseColor::Pink, 7));
    float brown = highShare(Signal::Noise(0.5f, NoiseColor::Brown, 7));
    EXPECT_GT(white, pink);
    EXPECT_GT(pink, brown);
    for (NoiseColor col : {NoiseColor::White, NoiseColor::Pink, NoiseColor::Brown})
        EXPECT_LE(Signal::Noise(1, col, 3).Peak(), 1.0f);
}

TEST(Signal, MixingEchoAndSequencesLengthenAndSum) {
    Signal base = Signal::Silence(0.1f, 1000);
    Signal blip = Signal::Silence(0.01f, 1000);
    for (float& x : blip.samples())
        x = 0.5f;
    // The first two blips share samples 50 to 59 and add up to 0.5 + 0.25 = 0.75. The third starts
    // at sample 200, past the end, so the signal grows to 210 samples with silence in the gap.
    base.Mix(blip, 0.05f).Mix(blip, 0.05f, 0.5f).Mix(blip, 0.2f);
    EXPECT_EQ(base.samples().size(), 210u);
    EXPECT_FLOAT_EQ(base.samples()[55], 0.75f);
    EXPECT_FLOAT_EQ(base.samples()[205], 0.5f);
    EXPECT_FLOAT_EQ(base.samples()[150], 0.0f);

    // A signal of another rate is resampled, keeping its duration.
    Signal other = Signal::Silence(0.1f, 500);
    Signal into = Signal::Silence(0, 1000);
    into.Mix(other);
    EXPECT_EQ(into.samples().size(), 100u);

    Signal e = blip;
    // Two repeats 0.1 s apart, each half as loud as the one before: 0.5, then 0.25 from sample 100
    // and 0.125 from sample 200. The length becomes 0.01 + 2 * 0.1 s.
    e.Echo(0.1f, 0.5f, 2);
    EXPECT_NEAR(e.length(), 0.21f, 1e-6);
    EXPECT_FLOAT_EQ(e.samples()[105], 0.25f);
    EXPECT_FLOAT_EQ(e.samples()[205], 0.125f);

    auto instrument = [](float hz, float seconds, float velocity) {
        return Signal::Tone(hz, seconds, Wave::Square, 8000).Gain(velocity);
    };
    Signal tune = Signal::Sequence({{0, 0.5f, 69, 1}, {0.5f, 0.5f, 81, 0.5f}}, instrument, 8000);
    EXPECT_NEAR(tune.length(), 1.0f, 1e-3);
    Signal first = tune, second = tune;
    first.Resize(0.5f);
    // Drops the first 4000 samples, 0.5 s at 8000 Hz, to leave the second note. At 880 Hz it has
    // 440 cycles, twice those of the first note.
    second.samples().erase(second.samples().begin(), second.samples().begin() + 4000);
    EXPECT_NEAR(ZeroCrossingsUp(first), 220, 2);
    EXPECT_NEAR(ZeroCrossingsUp(second), 440, 2);
    EXPECT_FLOAT_EQ(second.Peak(), 0.5f);
}

TEST(Signal, ClipsAreClampedAndNormalised) {
    Signal loud = Signal::Tone(100, 0.1f, Wave::Sine, 8000).Gain(3);
    AudioClipPtr clipped = loud.ToClip("loud");
    EXPECT_EQ(clipped->channels(), 1);
    EXPECT_EQ(clipped->frequency(), 8000);
    EXPECT_EQ(clipped->samples(), 800);
    EXPECT_FLOAT_EQ(*std::max_element(clipped->data().begin(), clipped->data().end()), 1.0f);
    EXPECT_NEAR(loud.Normalize(0.5f).Peak(), 0.5f, 1e-6);
    // Silence has no peak to scale up from, so it must stay 0 instead of turning into NaN.
    EXPECT_EQ(Signal::Silence(0.1f).Normalize().Peak(), 0.0f);
    EXPECT_NEAR(Signal::Tone(100, 1).Distort(5).Peak(), 1.0f, 1e-3);
    Signal t = Signal::Silence(1, 1000);
    for (float& x : t.samples())
        x = 1;
    t.Tremolo(2, 1);
    EXPECT_NEAR(*std::min_element(t.samples().begin(), t.samples().end()), 0.0f, 1e-3);

    // The shorter right side is padded with silence to the left's 200 samples, which is why sample
    // 150 reads 0. Sample 10 is in the first half of the square's 100-sample cycle, where it is 1.
    AudioClipPtr st =
        Signal::Stereo("st", Signal::Silence(0.2f, 1000), Signal::Tone(10, 0.1f, Wave::Square, 1000));
    EXPECT_EQ(st->channels(), 2);
    EXPECT_EQ(st->samples(), 200);
    EXPECT_EQ(st->Sample(10, 0), 0.0f);
    EXPECT_EQ(st->Sample(10, 1), 1.0f);
    EXPECT_EQ(st->Sample(150, 1), 0.0f);
}

TEST(AudioClip, DataAccessIsBoundsChecked) {
    AudioClipPtr c = AudioClip::Create("c", 4, 2, 22050);
    std::vector<float> two = {0.25f, -2.0f};
    // Offsets count samples per channel, not floats. Two floats fill one stereo position, so
    // offset 3 is the last that fits in 4; offsets 4 and -1 are refused and leave the version
    // unchanged.
    EXPECT_TRUE(c->SetData(two, 3));
    EXPECT_FALSE(c->SetData(two, 4));
    EXPECT_FALSE(c->SetData(two, -1));
    EXPECT_EQ(c->version(), 1u);
    std::vector<float> out(2);
    EXPECT_TRUE(c->GetData(out, 3));
    // The -2 was clamped to -1 on its way into the clip.
    EXPECT_EQ(out, (std::vector<float>{0.25f, -1.0f}));
    EXPECT_FALSE(c->GetData(out, 4));
    EXPECT_NEAR(c->length(), 4.0f / 22050, 1e-9);
    // Out-of-range formats are pulled to the nearest limit: 5 channels become 2, and 10 Hz becomes
    // 1000.
    EXPECT_EQ(AudioClip::Create("odd", 10, 5, 10)->channels(), 2);
    EXPECT_EQ(AudioClip::Create("odd", 10, 5, 10)->frequency(), 1000);
}

}  // namespace
}  // namespace us::test
