#pragma once
// A sound emitter on a scene object: one main clip (Play, PlayDelayed, Stop) plus any number
// of overlapping one-shots. Its playing state runs on the engine's unscaled clock whether or
// not a sound device exists, so the game behaves the same with real, loopback or no output.
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

// The mixer groups a player sets a volume for; every source belongs to one.
enum class AudioGroup { Effects, Music, Voices };
inline constexpr int kAudioGroupCount = 3;

class AudioSource final : public Component {
public:
    AudioClipPtr clip;
    // Clamped to [0, 1] when used.
    float volume = 1;
    // Playback speed, clamped to [0, 3] when used (0 holds the sound where it is).
    float pitch = 1;
    bool loop = false;
    // 0 plays flat (no distance or direction), 1 fully positional; in between blends both.
    float spatialBlend = 0;
    // Starts the clip each time the source is enabled.
    bool playOnAwake = true;
    bool mute = false;
    AudioGroup group = AudioGroup::Effects;
    // Positional attenuation: full volume within minDistance, minDistance / d beyond,
    // no further drop past maxDistance.
    float minDistance = 1;
    float maxDistance = 500;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts `clip` from the beginning, replacing the main clip if it plays.
    void Play();
    // As Play, after `delay` seconds (the source counts as playing meanwhile).
    void PlayDelayed(float delay);
    // Plays `oneShot` over whatever plays, at volume × `volumeScale`; Stop ends it too.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Ends the main clip and every one-shot.
    void Stop();
    // The main clip or a one-shot plays or waits to start.
    bool isPlaying();
    // Play position of the main clip, seconds.
    float time();

    // The most recent output samples of `channel` (after volume) ending at the play
    // position, at the mix rate; zeros when silent. Fills all of `samples`.
    void GetOutputData(std::span<float> samples, int channel);

    // Plays `clip` at `position` on a new object that is destroyed when it ends.
    static AudioSource* PlayClipAtPoint(const AudioClipPtr& clip, Vec3 position, float volume = 1.0f);

    // The volume of every source of `g`, [0, 1]; 1 in a fresh process.
    static float GroupVolume(AudioGroup g);
    static void SetGroupVolume(AudioGroup g, float volume);
    static void ResetGroupVolumes();

    // Output samples per second of the mix that GetOutputData describes.
    static constexpr int kMixRate = 48000;

    // For the audio system.
    struct Voice {
        AudioClipPtr clip;
        double position = 0;  // sample frames
        double delay = 0;     // seconds before it starts
        float scale = 1;
        bool oneShot = false;
        int backendId = -1;
    };
    void Advance();
    // Calls f(Voice&) for the main clip, then each one-shot.
    template <class F>
    void ForEachVoice(F&& f) {
        if (main_) f(*main_);
        for (Voice& v : shots_)
            f(v);
    }
    bool HasVoices() const { return main_.has_value() || !shots_.empty(); }
    float EffectivePitch() const;
    float EffectiveVolume() const;

private:
    void Begin(float delay);
    void Retire(Voice& v);
    bool Usable(const char* what);

    std::optional<Voice> main_;
    std::vector<Voice> shots_;
    double clock_ = 0;
};

}  // namespace us
