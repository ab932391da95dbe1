/*
 * Tests how sources keep time and what they hand to the backend. Most tests use a fixture with the
 * null backend, which makes no sound but lists its voices, and advance the engine by whole frames
 * of 1/60 s, so each expected end is a frame count. A source's playing state runs on the engine's
 * clock, apart from the backend: it holds with no audio system installed, when a device refuses a
 * voice and when the device is lost. Spatial blending and group volumes are checked as numbers.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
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

// A clip of `seconds` of constant level 0.5 at 1000 Hz sample rate (easy frame counts).
AudioClipPtr Flat(float seconds, const char* name = "flat") {
    // Zero seconds gives a clip with no samples, which the empty clip case relies on.
    int n = int(seconds * 1000);
    return AudioClip::FromSamples(name, std::vector<float>(size_t(n), 0.5f), 1, 1000);
}

// Gives each test a fresh engine with the null backend, plus helpers to build a source that stays
// quiet until Play and to count frames until it ends.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() : audio(AudioSystem::Install(engine, Output(AudioOutput::Null))) {}
    AudioSource* MakeSource(AudioClipPtr clip = Flat(1)) {
        // Stays open until the return, so Awake sees playOnAwake already false and the clip in
        // place.
        BuildScope scope;
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        return s;
    }
    // Frames until the source falls silent (at most `limit`).
    int FramesUntilSilent(AudioSource* s, int limit = 1000) {
        // Runs a frame before looking, so the result includes the frame in which the sound ended
        // and is at least 1. That is why an empty clip reports 1, not 0.
        for (int i = 1; i <= limit; ++i) {
            engine.Frame();
            if (!s->isPlaying()) return i;
        }
        return -1;
    }
    // The unchecked cast holds only while the backend is the null one, which the fixture installs.
    const NullAudioBackend& null() { return static_cast<NullAudioBackend&>(audio.backend()); }

    // Must stay above audio: members are initialised in declaration order, and audio is made from
    // the engine.
    Engine engine;
    AudioSystem& audio;
};

// One playback run. An ending one needs clipSeconds / pitch * 60 frames, with the pitch capped at
// 3: 1.5 s at pitch 10 lasts 0.5 s, or 30 frames.
struct EndCase {
    const char* what;
    float clipSeconds;
    float pitch;
    bool loop;
    int framesToSilence;  // -1: still playing after 1000 frames
};

TEST_F(AudioTest, ClipsEndAfterTheirLengthOverPitch) {
    for (EndCase c :
         {EndCase{"one second", 1, 1, false, 60}, EndCase{"half a second at pitch 2", 1, 2, false, 30},
          EndCase{"pitch above 3 plays at 3", 1.5f, 10, false, 30},
          EndCase{"pitch 0 holds the sound", 1, 0, false, -1},
          EndCase{"looping never ends", 0.1f, 1, true, -1}, EndCase{"empty clip", 0, 1, false, 1}}) {
        AudioSource* s = MakeSource(Flat(c.clipSeconds));
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << c.what;
        EXPECT_EQ(FramesUntilSilent(s), c.framesToSilence) << c.what;
        // Needed for the held and looping cases, which would otherwise keep playing in the same
        // engine through the later cases.
        s->Stop();
        EXPECT_FALSE(s->isPlaying()) << c.what;
    }
}

TEST_F(AudioTest, DelayedPlayStartsThreeTenthsOfASecondLater) {
    AudioSource* s = MakeSource();
    s->PlayDelayed(0.3f);
    std::array<float, 4> out{};
    // The start falls due at frame 18. One frame earlier the source already counts as playing, yet
    // its time stands at 0 and its output is silent.
    engine.RunFrames(17);  // 0.283 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->GetOutputData(out, 0);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_TRUE(null().voices().empty()) << "nothing reaches the backend before the start";
    engine.RunFrames(2);  // 0.317 s
    EXPECT_NEAR(s->time(), 1.0 / 60, 1e-3);
    s->GetOutputData(out, 0);
    EXPECT_EQ(out[3], 0.5f);
    EXPECT_EQ(null().voices().size(), 1u);
    // It then plays its full second.
    EXPECT_EQ(FramesUntilSilent(s), 59);
}

TEST_F(AudioTest, OneShotsOverlapTheClipAndStopEndsThemAll) {
    AudioSource* s = MakeSource(Flat(0.5f, "main"));
    s->Play();
    engine.RunFrames(6);
    // The one-shot's level is its own volume times the sample, 0.5 * 0.5 = 0.25, added to the main
    // clip's 0.5.
    s->PlayOneShot(Flat(1, "shot"), 0.5f);
    engine.RunFrames(6);
    EXPECT_NEAR(s->time(), 0.2f, 1e-3) << "the one-shot did not restart the clip";
    std::array<float, 1> out{};
    s->GetOutputData(out, 0);
    EXPECT_FLOAT_EQ(out[0], 0.5f + 0.25f);
    EXPECT_EQ(null().voices().size(), 2u);
    // The clip ends; the one-shot keeps the source playing.
    engine.RunFrames(20);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(null().voices().size(), 1u);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // The playing state drops at once with Stop; the backend's voices are checked after a frame,
    // once the system has run.
    engine.Frame();
    EXPECT_TRUE(null().voices().empty());
}

TEST_F(AudioTest, PlayRestartsAndDisabledSourcesStaySilent) {
    AudioSource* s = MakeSource();
    s->Play();
    engine.RunFrames(30);
    // Play on a playing source starts over, so the clip needs its full 60 frames again, not the 30
    // it had left.
    s->Play();
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(FramesUntilSilent(s), 60);

    LogCapture log;
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying()) << "disabling stops the source";
    // A disabled source refuses to play with a warning, while a null one-shot is logged as an
    // error. Neither makes the source count as playing.
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("PlayOneShot was called with a null AudioClip.", LogLevel::Error));
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    AudioSource* s;
    {
        BuildScope scope;
        s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->clip = Flat(1);
    }
    // Closing the scope ran the source's startup with the clip already set, so it plays before any
    // frame and without a call to Play.
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, OutputDataFollowsVolumeChannelAndPitch) {
    // A ramp 0, 0.001, 0.002, ... at 1000 Hz: the sample value tells the position.
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 1000.0f;
    AudioSource* s = MakeSource(AudioClip::FromSamples("ramp", ramp, 1, 1000));
    s->volume = 2;  // used as 1
    s->Play();
    engine.RunFrames(30);  // play head at 0.5 s
    std::array<float, 2> out{};
    s->GetOutputData(out, 0);
    // 48 output samples per clip sample: the last one sits just before the head.
    EXPECT_NEAR(out[1], 0.5f, 1e-4);
    // No frame runs between these changes and the reads, so volume and mute must take effect when
    // the data is read.
    s->volume = 0.5f;
    s->GetOutputData(out, 0);
    EXPECT_NEAR(out[1], 0.25f, 1e-4);
    s->GetOutputData(out, 1);
    EXPECT_EQ(out[1], 0.0f) << "a mono clip has no channel 1";
    s->mute = true;
    s->GetOutputData(out, 0);
    EXPECT_EQ(out[1], 0.0f);
    s->Stop();
    // Unmuted again so that the silence below can come only from Stop.
    s->mute = false;
    s->GetOutputData(out, 0);
    EXPECT_EQ(out[1], 0.0f);
}

TEST_F(AudioTest, AGroupsVolumeScalesOnlyItsOwnSources) {
    AudioSource* effect = MakeSource();
    AudioSource* music = MakeSource();
    music->group = AudioGroup::Music;
    effect->Play();
    music->Play();
    engine.RunFrames(3);
    auto level = [](AudioSource* s) {
        std::array<float, 1> out{};
        s->GetOutputData(out, 0);
        return out[0];
    };
    AudioSource::SetGroupVolume(AudioGroup::Music, 0.5f);
    EXPECT_NEAR(level(music), 0.25f, 1e-4);
    EXPECT_NEAR(level(effect), 0.5f, 1e-4);
    AudioSource::SetGroupVolume(AudioGroup::Music, 0);
    EXPECT_EQ(level(music), 0.0f) << "a group at 0 is silent";
    // Group volumes are limited to 1, so 7 is stored as 1.
    AudioSource::SetGroupVolume(AudioGroup::Effects, 7);
    EXPECT_EQ(AudioSource::GroupVolume(AudioGroup::Effects), 1.0f);
    // Group volumes are static and outlive this engine, so they are put back for the tests that
    // follow. The checks above use EXPECT, which doesn't return early, so a failure still gets
    // here.
    AudioSource::ResetGroupVolumes();
}

TEST(AudioWithoutSystem, SourcesStillKeepTheirState) {
    Engine engine;
    AudioSource* s;
    {
        BuildScope scope;
        s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = Flat(0.5f);
    }
    s->Play();
    // 29 frames are 0.483 s; the next one reaches the clip's 0.5 s with no audio system installed.
    engine.RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    engine.Frame();
    EXPECT_FALSE(s->isPlaying());
}

TEST(Spatialize, BlendsFromFlatToPositional) {
    struct Case {
        Vec3 rel;
        float blend;
        float attenuation;
        float pan;
    };
    // Attenuation is the minimum distance over the actual one, limited to 1..500, then blended
    // with 1. At 10 m and blend 0.5 that is 1 + 0.5 * (0.1 - 1) = 0.55, and the pan is halved too.
    // Half a metre counts as 1, 1000 m as 500, and blend 2 as 1.
    for (Case c : {Case{{10, 0, 0}, 0, 1, 0}, Case{{10, 0, 0}, 1, 0.1f, 1}, Case{{0, 0, 0.5f}, 1, 1, 0},
                   Case{{-10, 0, 0}, 0.5f, 0.55f, -0.5f}, Case{{0, 0, 1000}, 1, 1.0f / 500, 0},
                   Case{{0, 0, -4}, 2, 0.25f, 0}}) {
        Spatial s = AudioSystem::Spatialize(c.rel, c.blend, 1, 500);
        EXPECT_NEAR(s.attenuation, c.attenuation, 1e-5) << c.rel.x << "," << c.rel.z << " blend " << c.blend;
        EXPECT_NEAR(s.pan, c.pan, 1e-5);
        EXPECT_NEAR(glm::length(s.direction), 1, 1e-5);
    }
    EXPECT_EQ(AudioSystem::Spatialize({5, 0, 0}, 0, 1, 500).direction, Vec3(0, 0, 1));
}

TEST_F(AudioTest, VoicesAreHeardFromTheListener) {
    GameObject* cam = GameObject::Create("camera");
    cam->AddComponent<AudioListener>();
    cam->transform()->SetPosition({0, 0, 0});
    // Turned to face +x: a source at +x is straight ahead, 4 m away.
    cam->transform()->SetRotation(math::Euler(0, 90, 0));
    AudioSource* s = MakeSource();
    s->spatialBlend = 1;
    s->volume = 0.8f;
    s->transform()->SetPosition({4, 0, 0});
    AudioListener::volume = 0.5f;
    s->Play();
    engine.Frame();
    ASSERT_EQ(null().voices().size(), 1u);
    const VoiceParams& p = null().voices().begin()->second.params;
    // Source volume, distance and listener volume multiply: at 4 m the attenuation is 1/4, giving
    // 0.8 * 0.25 * 0.5 = 0.1.
    EXPECT_NEAR(p.gain, 0.8f * 0.25f * 0.5f, 1e-5);
    EXPECT_NEAR(p.direction.z, 1, 1e-4);
    // The source moves to the listener's right.
    s->transform()->SetPosition({0, 0, -4});
    engine.Frame();
    EXPECT_NEAR(null().voices().begin()->second.params.direction.x, 1, 1e-4);
}

TEST_F(AudioTest, ClipAtPointPlaysOnATemporaryObject) {
    AudioSource* s = AudioSource::PlayClipAtPoint(Flat(0.25f), {1, 2, 3}, 0.5f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->spatialBlend, 1.0f);
    EXPECT_EQ(s->transform()->position(), Vec3(1, 2, 3));
    EXPECT_NE(GameObject::Find("One shot audio"), nullptr);
    // The clip needs 15 frames; by the sixteenth its temporary object must be gone as well.
    engine.RunFrames(16);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    LogCapture log;
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AudioTest, DestroyedSourcesLeaveTheSystem) {
    AudioSource* s = MakeSource();
    s->Play();
    engine.Frame();
    EXPECT_EQ(audio.activeSources(), 1);
    Destroy(s->gameObject());
    // Destruction waits for the end of the frame, so the source leaves the system only once a
    // frame has run.
    engine.Frame();
    EXPECT_EQ(audio.activeSources(), 0);
    EXPECT_TRUE(null().voices().empty());
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

// A device that refuses voices once `capacity` play, and can be unplugged.
class FlakyBackend final : public AudioBackend {
public:
    explicit FlakyBackend(int capacity) : capacity_(capacity) {}
    std::string name() const override { return "flaky"; }
    // Returns a voice id from 0 up, or -1 when full. Ids are not reused after Stop, though Stop
    // frees the place for another voice.
    int Start(const AudioClipPtr&, double, const VoiceParams&) override {
        if (playing_ >= capacity_) return -1;
        ++playing_;
        return next_++;
    }
    void Update(int, const VoiceParams&) override {}
    void Stop(int) override { --playing_; }
    bool Healthy() override { return !unplugged; }
    bool unplugged = false;

private:
    int capacity_;
    int playing_ = 0;
    int next_ = 0;
};

TEST(AudioBackends, RefusedVoicesAndALostDeviceLeaveThePlayingStateAlone) {
    Engine engine;
    AudioSystem& audio = AudioSystem::Install(engine, Output(AudioOutput::Null));
    auto flaky = std::make_unique<FlakyBackend>(1);
    // The system takes ownership below, so this plain pointer is good only until the backend is
    // replaced. The test last uses it to unplug the device.
    FlakyBackend* device = flaky.get();
    audio.SetBackend(std::move(flaky));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 2; ++i) {
        BuildScope scope;
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = Flat(1);
        sources.push_back(s);
    }
    for (AudioSource* s : sources)
        s->Play();
    engine.RunFrames(10);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[1]->isPlaying()) << "a voice the device refused still plays on the clock";

    LogCapture log;
    device->unplugged = true;
    engine.Frame();
    EXPECT_TRUE(log.Contains("Audio is silent: the sound device was lost", LogLevel::Warning));
    EXPECT_EQ(audio.backend().name(), "null");
    engine.Frame();
    auto& null = static_cast<NullAudioBackend&>(audio.backend());
    EXPECT_EQ(null.voices().size(), 2u) << "both voices moved to the new backend";
    // Ten frames, the one that lost the device and the one after make 12, or 0.2 s. The new voices
    // start at that offset instead of at the beginning.
    EXPECT_NEAR(null.voices().begin()->second.offset, 12.0 / 60, 1e-3) << "resuming where they are";
    EXPECT_NEAR(sources[0]->time(), 12.0f / 60, 1e-3);
}

}  // namespace
}  // namespace us::test
