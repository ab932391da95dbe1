/*
 * Works out which voices play, and where, from differences of the unscaled clock. Starting a voice
 * or asking for the playing state first runs Advance, which moves the voices from clock_ to now,
 * so a second call at the same time changes nothing. A started voice puts its source on the audio
 * system's list, and the system later gives the voice a backend id. When the voice ends or is
 * replaced, Retire hands that id back.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OneShotAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace us {

float AudioSource::EffectivePitch() const {
    return std::clamp(pitch, 0.0f, 3.0f);
}

namespace {
float gGroupVolume[kAudioGroupCount] = {1, 1, 1};
}  // namespace

float AudioSource::GroupVolume(AudioGroup g) {
    return gGroupVolume[static_cast<int>(g)];
}

void AudioSource::SetGroupVolume(AudioGroup g, float v) {
    gGroupVolume[static_cast<int>(g)] = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::ResetGroupVolumes() {
    for (float& v : gGroupVolume)
        v = 1;
}

float AudioSource::EffectiveVolume() const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * GroupVolume(group);
}

void AudioSource::OnEnable() {
    // Restarts the clock, so time spent disabled is not added to the first step.
    clock_ = Time::unscaledTime();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    // The system's list holds raw pointers, so the source has to leave it before it is gone.
    if (auto* s = AudioSystem::Current()) s->Deactivate(this);
}

bool AudioSource::Usable(const char* what) {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("Can not ") + what + " a disabled audio source");
    return false;
}

void AudioSource::Retire(Voice& v) {
    // Negative ids have no backend voice behind them: -1 is not started, -2 was refused. The reset
    // below keeps an id from being retired twice.
    if (v.backendId >= 0)
        if (auto* s = AudioSystem::Current()) s->Retire(v.backendId);
    v.backendId = -1;
}

void AudioSource::Begin(float delay) {
    // Brings clock_ up to now before the new voice exists; otherwise the next step would also move
    // it by time that passed before it started.
    Advance();
    if (!clip || !Usable("play")) return;
    // The old id would be lost when main_ is overwritten, and the backend would never be told to
    // stop it.
    if (main_) Retire(*main_);
    // Whole microseconds, so a delay of 0.3f ends on the frame where 0.3 s have passed.
    double wait = std::round(double(std::max(0.0f, delay)) * 1e6) / 1e6;
    main_ = Voice{clip, 0, wait, 1, false, -1};
    if (auto* s = AudioSystem::Current()) s->Activate(this);
}

void AudioSource::Play() {
    Begin(0);
}

void AudioSource::PlayDelayed(float delay) {
    Begin(delay);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Error("PlayOneShot was called with a null AudioClip.");
        return;
    }
    Advance();
    if (!Usable("play")) return;
    // A negative scale becomes silence, but there is no upper limit, so a one-shot can be louder
    // than the source's own volume.
    shots_.push_back(Voice{oneShot, 0, 0, std::max(0.0f, volumeScale), true, -1});
    if (auto* s = AudioSystem::Current()) s->Activate(this);
}

void AudioSource::Stop() {
    if (main_) Retire(*main_);
    main_.reset();
    for (Voice& v : shots_)
        Retire(v);
    shots_.clear();
}

bool AudioSource::isPlaying() {
    Advance();
    return HasVoices();
}

float AudioSource::time() {
    Advance();
    if (!main_ || main_->delay > 0) return 0;
    return float(main_->position / double(main_->clip->frequency()));
}

void AudioSource::Advance() {
    double now = Time::unscaledTime();
    double dt = now - clock_;
    clock_ = now;
    if (dt <= 0) return;
    double rate = EffectivePitch();
    // Returns false when the voice has ended.
    auto step = [&](Voice& v, bool looping) {
        double d = dt;
        // The delay takes its part of the step and the rest moves the sound. With a step of 0.5 s
        // and 0.3 s of delay left, the clip is 0.2 s in afterwards, which is 9600 frames at 48000
        // Hz and pitch 1.
        if (v.delay > 0) {
            double used = std::min(v.delay, d);
            v.delay -= used;
            d -= used;
            if (v.delay > 1e-9) return true;
            v.delay = 0;
        }
        double length = v.clip->samples();
        v.position += d * double(v.clip->frequency()) * rate;
        // A microsecond short of the end counts as the end (float times add up unevenly).
        if (v.position + 1e-6 * v.clip->frequency() < length) return true;
        // The overshoot is kept so loops stay in time: position 103 in a 100-frame clip goes on at
        // 3. An empty clip ends even when looping, as fmod by 0 gives NaN.
        if (looping && length > 0) {
            v.position = std::fmod(v.position, length);
            return true;
        }
        return false;
    };
    if (main_ && !step(*main_, loop)) {
        Retire(*main_);
        main_.reset();
    }
    for (Voice& v : shots_)
        if (!step(v, false)) {
            Retire(v);
            // An empty clip marks the one-shot for the erase below; erasing inside the loop would
            // invalidate its iteration.
            v.clip.reset();
        }
    std::erase_if(shots_, [](const Voice& v) { return !v.clip; });
}

void AudioSource::GetOutputData(std::span<float> samples, int channel) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    Advance();
    float gain = EffectiveVolume();
    if (gain == 0) return;
    ForEachVoice([&](const Voice& v) {
        if (v.delay > 0) return;
        const AudioClip& c = *v.clip;
        if (channel < 0 || channel >= c.channels() || c.samples() == 0) return;
        // Clip frames per output sample; the window ends at the play head.
        double step = double(c.frequency()) * EffectivePitch() / kMixRate;
        double n = double(c.samples());
        bool wraps = !v.oneShot && loop;
        for (size_t i = 0; i < samples.size(); ++i) {
            // Counts back from the play head. A 24000 Hz clip at pitch 1 has a step of 0.5, so the
            // last output sample lies half a clip frame before the head.
            double at = v.position - step * double(samples.size() - i);
            // fmod keeps the sign of its first argument, so n is added and the remainder taken
            // again: with n = 100, -3 becomes 97.
            if (wraps) at = std::fmod(std::fmod(at, n) + n, n);
            if (at < 0) continue;
            int f = int(at);
            double frac = at - f;
            // The neighbour for linear interpolation is frame 0 at the end of a loop; otherwise it
            // may lie past the end, where Sample gives 0.
            int g = wraps && f + 1 >= c.samples() ? 0 : f + 1;
            float s = float((1 - frac) * c.Sample(f, channel) + frac * c.Sample(g, channel));
            samples[i] += s * gain * v.scale;
        }
    });
}

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, Vec3 position, float volume) {
    if (!clip) {
        Log::Error("PlayClipAtPoint was called with a null AudioClip.");
        return nullptr;
    }
    AudioSource* source;
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("One shot audio");
        go->transform()->SetPosition(position);
        source = go->AddComponent<AudioSource>();
        // Play is called below once the fields are set, so enabling must not start the clip as
        // well.
        source->playOnAwake = false;
        source->clip = clip;
        source->spatialBlend = 1;
        source->volume = volume;
        go->AddComponent<OneShotAudio>();
    }
    source->Play();
    return source;
}

}  // namespace us
