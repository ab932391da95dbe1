/*
 * Start creates the looping audio source, and the track is kept as an index into the clip list,
 * changed by the draw or by M and N before playback begins. Update handles the keys, bounds the
 * volume and turns the static stop flag into a fade routine. The fade lowers the same volume that
 * the keys change, one step per fixed update.
 */
#include "game/level/MusicPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "game/level/GameEvents.h"

namespace us {

bool MusicPlayer::stopTrigger = false;

void MusicPlayer::Start() {
    // The flag is static and outlives a level, so a leftover request would fade the new music at
    // once.
    stopTrigger = false;
    AudioSource* source = gameObject()->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->spatialBlend = 0;
    source->volume = kBaseVolume;
    source->group = AudioGroup::Music;
    musicSource = source;
    ChooseTrack();
    PlayTrack();
}

void MusicPlayer::ChooseTrack() {
    const int count = int(musics.size());
    // The draw wants a track other than the last: with one track it would never end.
    if (count < 2) {
        lastRnd = 0;
        return;
    }
    int rnd = lastRnd;
    while (rnd == lastRnd)
        rnd = Random::Range(0, count);
    lastRnd = rnd;
}

void MusicPlayer::PlayTrack() {
    if (!musicSource) return;
    if (lastRnd < 0 || lastRnd >= int(musics.size()) || !musics[size_t(lastRnd)]) {
        // Told once only, since M and N can lead here again.
        if (!toldEmpty_) Log::Warning("MusicPlayer: no music to play");
        toldEmpty_ = true;
        return;
    }
    musicSource->clip = musics[size_t(lastRnd)];
    musicSource->Play();
    GameEvents::Emit("music", {{"track", lastRnd}, {"action", "start"}});
}

void MusicPlayer::Update() {
    if (!musicSource) return;
    AudioSource& source = *musicSource;
    if (Input::GetKeyDown(KeyCode::Equals)) source.volume += 0.1f;
    if (Input::GetKeyDown(KeyCode::Minus)) source.volume -= 0.1f;
    const int count = int(musics.size());
    if (count > 0 && Input::GetKeyDown(KeyCode::M)) {
        source.Stop();
        lastRnd = (lastRnd + 1) % count;
        PlayTrack();
    }
    if (count > 0 && Input::GetKeyDown(KeyCode::N)) {
        source.Stop();
        // Wraps by hand, as a remainder of -1 would stay negative; with three tracks, 0 goes to 2.
        lastRnd = lastRnd == 0 ? count - 1 : lastRnd - 1;
        PlayTrack();
    }
    // Minus pressed at 0.02 gives -0.08, which becomes 0 here.
    source.volume = math::Clamp(source.volume, 0, 1);
    if (stopTrigger) {
        stopTrigger = false;
        StartRoutine(Fade());
    }
}

Routine MusicPlayer::Fade() {
    fading_ = true;
    GameEvents::Emit("music", {{"track", lastRnd}, {"action", "fade"}});
    // Compared as a double, 0.02f lies just below 0.02, so music at the base volume takes no step.
    while (musicSource && double(musicSource->volume) > 0.02) {
        musicSource->volume -= 0.02f;
        co_await WaitForFixedUpdate();
    }
    fading_ = false;
}

void MusicPlayer::SetPitch(float pitch) {
    if (musicSource) musicSource->pitch = pitch;
}

float MusicPlayer::volume() const {
    return musicSource ? musicSource->volume : 0.0f;
}

}  // namespace us
