#pragma once
// The level's background music: a looping track drawn at random, "=" and "-" for its volume,
// "M" and "N" for the next and the previous track, and a fade back to its quiet base level
// when the level flow sets `stopTrigger` at the level's end.
#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;
class AudioSource;

class MusicPlayer : public Component {
public:
    static constexpr float kBaseVolume = 0.02f;

    // Designer value: the tracks, two or more for a real draw.
    std::vector<AudioClipPtr> musics;
    Ref<AudioSource> musicSource;
    int lastRnd = 0;  // the track playing

    // Set by the level flow at the level's end: the music fades.
    static bool stopTrigger;

    void Start() override;
    void Update() override;

    // The playback speed of the music (the perks' slow motion slows it with the game).
    void SetPitch(float pitch);
    float volume() const;
    bool fading() const { return fading_; }

private:
    // A track other than the one playing; with fewer than two there is none to draw.
    void ChooseTrack();
    void PlayTrack();
    Routine Fade();

    bool fading_ = false;
    bool toldEmpty_ = false;
};

}  // namespace us
