// Cost of the audio module per frame and of making sounds in code: playing sources advanced
// and synced to the silent backend, and a gunshot, a groan and a bar of music synthesised.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Signal.h"
#include "engine/core/Core.h"

namespace {

using namespace us;

// Builds the scene and both clips before the timed loop, so the samples hold only the one-shot
// calls and the engine's frame, not the synthesis or the setup.
void BM_AudioFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    AudioOptions options;
    options.output = AudioOutput::Null;
    AudioSystem::Install(engine, options);
    GameObject::Create("camera")->AddComponent<AudioListener>();
    AudioClipPtr clip = Signal::Tone(220, 2).ToClip("loop");
    AudioClipPtr shot = Signal::Noise(0.3f).Decay(0.05f).ToClip("shot");
    std::vector<AudioSource*> sources;
    for (int i = 0; i < int(state.range(0)); ++i) {
        BuildScope scope;
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1;
        // The speakers stand in a row one unit apart along x, so 64 of them span x = 0 to 63, each
        // at a different distance from the origin.
        s->transform()->SetPosition({float(i), 0, 5});
        sources.push_back(s);
    }
    int frame = 0;
    // The starting index cycles through 0 to 9, so each source fires once in ten frames. With 64
    // sources, frame 0 plays 7 shots (0, 10, ... 60) and frame 4 plays 6 (4, 14, ... 54).
    for (auto _ : state) {
        // A one-shot on a tenth of the sources each frame, as gunfire and impacts do.
        for (size_t i = size_t(frame % 10); i < sources.size(); i += 10)
            sources[i]->PlayOneShot(shot);
        engine.Frame();
        ++frame;
    }
    state.counters["sources"] = double(sources.size());
}
BENCHMARK(BM_AudioFrame)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_SynthGunshot(benchmark::State& state) {
    for (auto _ : state) {
        Signal s = Signal::Noise(0.5f, NoiseColor::White, 3).LowPassSweep(9000, 300).Decay(0.07f);
        // Normalize comes last because the mix and the distortion both change the level.
        s.Mix(Signal::Sweep(120, 40, 0.3f).Decay(0.1f), 0, 0.8f).Distort(2).Normalize();
        // Keeps the compiler from discarding the unused clip, and the work behind it.
        benchmark::DoNotOptimize(s.ToClip("shot"));
    }
}
BENCHMARK(BM_SynthGunshot)->Unit(benchmark::kMicrosecond);

void BM_SynthGroan(benchmark::State& state) {
    for (auto _ : state) {
        Signal s = Signal::Sweep(110, 70, 1.2f, Wave::Saw).BandPass(600, 1.5f).Tremolo(7, 0.4f);
        // The envelope follows the mix, so it shapes the saw voice and the pink noise together.
        s.Mix(Signal::Noise(1.2f, NoiseColor::Pink, 9).BandPass(900, 2), 0, 0.3f)
            .Envelope({0.15f, 0.3f, 0.6f, 0.4f});
        benchmark::DoNotOptimize(s.Normalize().ToClip("groan"));
    }
}
BENCHMARK(BM_SynthGroan)->Unit(benchmark::kMicrosecond);

void BM_SynthMusicBar(benchmark::State& state) {
    std::vector<Note> notes;
    // Steps of 7 modulo 12 visit twelve different pitches from 45 to 56 (45, 52, 47, 54, ...)
    // before repeating at i = 12. Each note lasts 0.2 but the next starts after 0.125, so
    // neighbours overlap.
    for (int i = 0; i < 16; ++i)
        notes.push_back({i * 0.125f, 0.2f, 45 + (i * 7) % 12, 0.8f});
    auto instrument = [](float hz, float seconds, float velocity) {
        return Signal::Tone(hz, seconds, Wave::Square)
            .LowPass(2000)
            .Envelope({0.005f, 0.05f, 0.5f, 0.05f})
            .Gain(velocity);
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(Signal::Sequence(notes, instrument).ToClip("bar"));
}
BENCHMARK(BM_SynthMusicBar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
