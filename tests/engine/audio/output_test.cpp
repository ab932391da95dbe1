/*
 * Runs the engine against real sound output and measures what comes out. One test mixes into
 * OpenAL's loopback and compares the left and right levels of the last block with the source's
 * state while it plays, turns flat, stops and runs out. The other names a device that can't be
 * opened and expects the null backend to take over. Both choose the backend through the options
 * given to AudioSystem::Install.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/Signal.h"
#include "engine/core/Core.h"

namespace us::test {
namespace {

AudioOptions Output(AudioOutput output, std::string device = {}) {
    AudioOptions o;
    o.output = output;
    o.deviceName = std::move(device);
    return o;
}

struct Levels {
    double left = 0, right = 0;
};

// Samples are interleaved, left at even indexes and right at odd ones, so {1, 0, -1, 0} gives left
// 1 and right 0. An empty mix skips the division and yields zeros instead of NaN.
Levels Rms(const std::vector<float>& stereo) {
    Levels l;
    size_t n = stereo.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        l.left += double(stereo[2 * i]) * stereo[2 * i];
        l.right += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    }
    if (n) l.left = std::sqrt(l.left / double(n)), l.right = std::sqrt(l.right / double(n));
    return l;
}

TEST(AudioOutput, LoopbackMixesWhatThePlayingStateSays) {
    Engine engine;
    AudioSystem& audio = AudioSystem::Install(engine, Output(AudioOutput::Loopback));
    auto* loopback = dynamic_cast<OpenAlBackend*>(&audio.backend());
    ASSERT_NE(loopback, nullptr) << audio.backend().name();
    EXPECT_EQ(audio.backend().name(), "OpenAL loopback");

    GameObject::Create("camera")->AddComponent<AudioListener>();
    AudioSource* s;
    {
        // Awake waits until this scope closes, so playOnAwake is already false when it runs;
        // otherwise the tone would sound in the first frame, which must be silent.
        BuildScope scope;
        s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = Signal::Tone(440, 0.5f).Gain(0.5f).ToClip("tone");
        s->spatialBlend = 1;
        s->transform()->SetPosition({3, 0, 0});  // to the listener's right
    }
    engine.Frame();
    EXPECT_EQ(loopback->lastMix().size(), 800u * 2) << "1/60 s at 48 kHz";
    EXPECT_EQ(Rms(loopback->lastMix()).left, 0.0);

    s->Play();
    engine.RunFrames(3);
    Levels on = Rms(loopback->lastMix());
    EXPECT_GT(on.right, 0.01);
    EXPECT_GT(on.right, on.left * 2) << "the sound sits to the right";

    s->spatialBlend = 0;
    engine.RunFrames(2);  // OpenAL glides to new panning over one block
    Levels flat = Rms(loopback->lastMix());
    EXPECT_NEAR(flat.left, flat.right, flat.right * 0.05) << "flat sound is centred";

    s->Stop();
    engine.RunFrames(2);
    EXPECT_LT(Rms(loopback->lastMix()).right, 1e-4);
    EXPECT_EQ(loopback->voiceCount(), 0);

    // A clip that ends by itself leaves the mix as well.
    s->Play();
    // 40 frames are 0.67 s, more than the 30 frames the 0.5 s tone needs.
    engine.RunFrames(40);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_LT(Rms(loopback->lastMix()).right, 1e-4);
}

TEST(AudioOutput, AMissingDeviceLeavesTheGameSilentButRunning) {
    Engine engine;
    LogCapture log;
    AudioSystem& audio = AudioSystem::Install(engine, Output(AudioOutput::Device, "no such sound device"));
    EXPECT_EQ(audio.backend().name(), "null");
    EXPECT_TRUE(log.Contains("Audio is silent: no sound device could be opened", LogLevel::Warning));
    AudioSource* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->clip = Signal::Tone(440, 0.1f).ToClip("beep");
    s->Play();
    // Six frames are exactly the tone's 0.1 s, so the source ends on the engine's clock with no
    // device playing it.
    engine.RunFrames(6);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace us::test
