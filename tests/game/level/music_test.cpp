// The level's music: the track draw, the keys a player uses, the fade at the level's end.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/level/GameEvents.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/level/MusicPlayer.h"
#include "game/level/NoticeSounds.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

// The name carries the index, which is how Playing() tells the tests which track is on.
AudioClipPtr Track(int i) {
    return AudioClip::FromSamples("track" + std::to_string(i), std::vector<float>(1000, 0.5f), 1, 1000);
}

struct Music : GameFixture {
    MusicPlayer* music = nullptr;
    explicit Music(int tracks, uint64_t seed = 1) {
        // Seeding comes before the player exists, so its random first track is the same on each
        // run. The tracks are added before any frame, so the list is complete when the player
        // first draws.
        Random::InitState(seed);
        BuildScope scope;
        music = GameObject::Create("Music")->AddComponent<MusicPlayer>();
        for (int i = 0; i < tracks; ++i)
            music->musics.push_back(Track(i));
    }
    void Press(KeyCode key) {
        script().TapKey(key);
        engine.Frame();
    }
    std::string Playing() const {
        AudioSource* s = music->musicSource.get();
        // Without tracks the player may have no source at all, so the pointer is tested first. A
        // missing source, a stopped one and one without a clip all read as "nothing".
        return s && s->isPlaying() && s->clip ? s->clip->name() : "nothing";
    }
};

struct DrawCase {
    const char* what;
    int tracks;
    std::vector<std::string> firstTracks;  // over seeds 1, 2, 3
};

TEST(Music, TheDrawNeverStartsOnTrackZeroAndEndsWithFewerThanTwoTracks) {
    // With two tracks, all three seeds have to open on track1, as index 0 is left out of the first
    // draw. With a single track, index 0 is all there is.
    for (const DrawCase& c : {DrawCase{"two tracks", 2, {"track1", "track1", "track1"}},
                              DrawCase{"one track repeats", 1, {"track0", "track0", "track0"}},
                              DrawCase{"no track plays nothing", 0, {"nothing", "nothing", "nothing"}}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> first;
        for (uint64_t seed : {1, 2, 3}) {
            // A new fixture for each seed gives a fresh player and a fresh log, so the warning
            // count below belongs to this run alone.
            Music f(c.tracks, seed);
            f.engine.Frame();
            first.push_back(f.Playing());
            EXPECT_TRUE(!f.music->musicSource || f.music->musicSource->loop);
            f.Press(KeyCode::M);  // a track change with nothing to change to stays quiet
            f.Press(KeyCode::N);
            if (c.tracks == 0) {
                EXPECT_EQ(f.logs.Count(LogLevel::Warning), 1) << "told once";
            }
        }
        EXPECT_EQ(first, c.firstTracks);
    }
}

TEST(Music, KeysChangeTheVolumeAndStepThroughTheTracksBothWays) {
    Music f(3, 7);
    f.engine.Frame();
    EXPECT_FLOAT_EQ(f.music->volume(), MusicPlayer::kBaseVolume);
    // Each press adds 0.1, so three presses lift the base volume of 0.02 to 0.32.
    for (int i = 0; i < 3; ++i)
        f.Press(KeyCode::Equals);
    EXPECT_NEAR(f.music->volume(), 0.32f, 1e-5);
    // Five steps down from 0.32 would end at -0.18, and twelve steps up from 0 at 1.2. Clamping
    // gives exactly 0 and 1, which is why these checks need no tolerance.
    for (int i = 0; i < 5; ++i)
        f.Press(KeyCode::Minus);
    EXPECT_EQ(f.music->volume(), 0) << "clamped at silence";
    for (int i = 0; i < 12; ++i)
        f.Press(KeyCode::Equals);
    EXPECT_EQ(f.music->volume(), 1) << "and at full volume";

    // Puts the player on the first track whatever the seed drew. Setting the index starts nothing,
    // so it adds no "start" event to those counted below.
    f.music->lastRnd = 0;
    f.Press(KeyCode::N);
    EXPECT_EQ(f.Playing(), "track2") << "N on the first track goes to the last";
    f.Press(KeyCode::M);
    EXPECT_EQ(f.Playing(), "track0") << "M on the last wraps to the first";
    f.Press(KeyCode::M);
    EXPECT_EQ(f.Playing(), "track1");
    std::vector<int> started;
    for (const GameEvent& e : GameEvents::OfType("music"))
        if (e.fields["action"] == "start") started.push_back(e.fields["track"].get<int>());
    // Four starts: the opening draw and the three key presses. The draw's own index depends on the
    // seed, so the next check compares just the last three.
    EXPECT_EQ(started.size(), 4u);
    EXPECT_EQ(std::vector<int>(started.end() - 3, started.end()), (std::vector<int>{2, 0, 1}));
}

TEST(Music, TheLevelsEndFadesBackToTheBaseVolumeOneStepAPhysicsStep) {
    Music f(2);
    f.engine.Frame();
    // Raises the volume to 0.32 first, so that there is something to fade.
    for (int i = 0; i < 3; ++i)
        f.Press(KeyCode::Equals);
    MusicPlayer::stopTrigger = true;
    f.engine.Frame();
    EXPECT_FALSE(MusicPlayer::stopTrigger) << "the request is taken";
    EXPECT_TRUE(f.music->fading());
    // 0.32 down to 0.02 in steps of 0.02: 15 physics steps, 0.3 s of game time.
    f.engine.RunFrames(10);
    // Ten frames are about 0.17 s, or some eight physics steps, which leaves the volume near 0.16.
    // The thirty frames after that run well past the 0.3 s the fade needs.
    EXPECT_GT(f.music->volume(), 0.1f);
    f.engine.RunFrames(30);
    EXPECT_FALSE(f.music->fading());
    EXPECT_LE(f.music->volume(), 0.02f + 1e-6f);
    EXPECT_GT(f.music->volume(), 0.0f) << "the fade ends at the base level, not in silence";
    EXPECT_EQ(f.Playing(), "track1") << "the track plays on";
    EXPECT_EQ(GameEvents::OfType("music").back().fields["action"], "fade");

    // At the base volume a fade ends at once.
    MusicPlayer::stopTrigger = true;
    // One frame takes the request, as above, and one more lets the fade finish.
    f.engine.Frame();
    f.engine.Frame();
    EXPECT_FALSE(f.music->fading());
}

TEST(Music, TheMusicVolumeSettingSilencesOnlyTheMusic) {
    Music f(2);
    f.engine.Frame();
    AudioSource::SetGroupVolume(AudioGroup::Music, 0);
    // The group volume shows in the effective volume and leaves the source's playback alone.
    EXPECT_EQ(f.music->musicSource->EffectiveVolume(), 0);
    EXPECT_TRUE(f.music->musicSource->isPlaying()) << "silent, not stopped";
}

// The last case has captions on and still expects nothing written: F8 silences the sound and the
// caption together.
struct NoticeCase {
    const char* what;
    bool captions;
    bool f8;  // the effects switched off first
    bool heard, written;
};

TEST(Notices, AHeadshotKillIsHeardAndWithCaptionsWrittenUnlessF8SwitchedThemOff) {
    for (const NoticeCase& c : {NoticeCase{"default", false, false, true, false},
                                NoticeCase{"captions on", true, false, true, true},
                                NoticeCase{"switched off", true, true, false, false}}) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        prefs::kCaptions.Set(c.captions ? 1 : 0);
        NoticeSounds* notices;
        AudioSource* speaker;
        {
            BuildScope scope;
            GameObject* hud = GameObject::Create("HUD");
            notices = hud->AddComponent<NoticeSounds>();
            // The speaker sits on its own child object, the one F8 switches off and on. The
            // caption hangs directly under the HUD, outside that child.
            GameObject* effects = GameObject::Create("effects", hud->transform());
            speaker = effects->AddComponent<AudioSource>();
            // Keeps the speaker quiet until a notice plays, so isPlaying() below can be put down
            // to the trigger.
            speaker->playOnAwake = false;
            notices->effects = effects;
            notices->headShotClip = Track(0);
            notices->caption = GameObject::Create("caption", hud->transform())->AddComponent<Text>();
        }
        // The trigger is static and can outlive a level. It is raised before the first frame to
        // act as a leftover, which must be dropped without a caption.
        NoticeSounds::headshotTrigger = true;
        f.engine.Frame();
        EXPECT_FALSE(NoticeSounds::headshotTrigger) << "a trigger from the last level is cleared at start";
        EXPECT_FALSE(notices->caption->gameObject()->activeSelf());
        if (c.f8) {
            // F8 gets a frame of its own, so the effects are already off when the next trigger is
            // raised.
            f.script().TapKey(KeyCode::F8);
            f.engine.Frame();
        }
        NoticeSounds::headshotTrigger = true;
        f.engine.Frame();
        EXPECT_EQ(speaker->isPlaying(), c.heard);
        // The event follows the sound, not the caption: the default case writes nothing on screen
        // and still records one.
        EXPECT_EQ(GameEvents::OfType("notice").size(), c.heard ? 1u : 0u);
        EXPECT_EQ(notices->caption->gameObject()->activeSelf(), c.written);
        if (c.written) {
            EXPECT_EQ(notices->caption->text, "HEADSHOT");
        }
        // Turns the caption's time into frames at 60 a second, plus two to spare: a caption of 2 s
        // would give 122.
        f.engine.RunFrames(int(NoticeSounds::kCaptionSeconds * 60) + 2);
        EXPECT_FALSE(notices->caption->gameObject()->activeSelf()) << "the caption goes after a moment";
        if (c.f8) {
            f.script().TapKey(KeyCode::F8);
            f.engine.Frame();
            EXPECT_TRUE(notices->effects->activeSelf()) << "F8 again switches them back on";
        }
    }
}

}  // namespace
}  // namespace us::test
