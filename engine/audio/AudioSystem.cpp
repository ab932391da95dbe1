/*
 * Connects the playing sources to one output backend. BeginFrame moves the listed sources' voices
 * on; EndFrame stops the retired backend voices, starts or updates the current ones, and drops
 * sources with no voice left. Sources find the system through Current and join the list when they
 * start a voice. After construction backend_ is never null, because a failed open or a lost device
 * puts the null backend in its place.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace us {
namespace {
AudioSystem* current = nullptr;
}

AudioSystem::AudioSystem(AudioOptions options) {
    if (current) Log::Warning("A second AudioSystem replaces the first");
    current = this;
    AudioListener::volume = 1;
    AudioSource::ResetGroupVolumes();
    std::string error;
    switch (options.output) {
        case AudioOutput::Null:
            backend_ = std::make_unique<NullAudioBackend>();
            break;
        case AudioOutput::Loopback:
            backend_ = OpenAlBackend::OpenLoopback(options.loopbackRate, &error);
            break;
        case AudioOutput::Auto:
        case AudioOutput::Device:
            backend_ = OpenAlBackend::OpenDevice(options.deviceName, &error);
            break;
    }
    if (!backend_)
        UseNullBackend(error);
    else
        Log::Info("Audio output: " + backend_->name());
}

AudioSystem::~AudioSystem() {
    // Sources outlive no engine, but may outlive this system in odd orders of teardown.
    for (AudioSource* s : active_)
        s->ForEachVoice([](AudioSource::Voice& v) { v.backendId = -1; });
    // A newer system may have taken over the pointer, and then it must stay.
    if (current == this) current = nullptr;
}

AudioSystem& AudioSystem::Install(Engine& engine, AudioOptions options) {
    // A second call returns the system already there and ignores its own options.
    if (auto* existing = engine.GetSystem<AudioSystem>()) return *existing;
    return *engine.AddSystem<AudioSystem>(SystemSlot::kAudio, std::move(options));
}

AudioSystem* AudioSystem::Current() {
    return current;
}

void AudioSystem::UseNullBackend(const std::string& why) {
    Log::Warning("Audio is silent: " + why);
    SetBackend(std::make_unique<NullAudioBackend>());
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    for (AudioSource* s : active_)
        s->ForEachVoice([&](AudioSource::Voice& v) {
            // The old backend has to stop its voices while it still exists. Setting -1, also for
            // refused voices, makes the next EndFrame start them on the new backend from their
            // current position.
            if (backend_ && v.backendId >= 0) backend_->Stop(v.backendId);
            v.backendId = -1;
        });
    // These ids belong to the old backend; on the new one they could stop unrelated voices.
    retired_.clear();
    backend_ = std::move(backend);
}

void AudioSystem::Activate(AudioSource* source) {
    // Each source is listed once, so its voices are not updated twice in a frame.
    if (std::find(active_.begin(), active_.end(), source) == active_.end()) active_.push_back(source);
}

void AudioSystem::Deactivate(AudioSource* source) {
    std::erase(active_, source);
}

void AudioSystem::Retire(int backendId) {
    retired_.push_back(backendId);
}

Spatial AudioSystem::Spatialize(Vec3 relative, float spatialBlend, float minDistance, float maxDistance) {
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    float minD = std::max(minDistance, 1e-3f);
    // std::clamp below needs a lower bound that is not above the upper one.
    float maxD = std::max(maxDistance, minD);
    float d = glm::length(relative);
    // With minD 2 and a distance of 8 this is 0.25; a blend of 0.5 then gives an attenuation of
    // 0.625.
    float positional = minD / std::clamp(d, minD, maxD);
    Spatial s;
    s.attenuation = math::Lerp(1.0f, positional, blend);
    Vec3 ahead(0, 0, 1);
    Vec3 dir = d > 1e-5f ? relative / d : ahead;
    Vec3 mixed = ahead * (1 - blend) + dir * blend;
    float len = glm::length(mixed);
    // The two directions can cancel out: a source straight behind at blend 0.5 gives a zero
    // vector, which cannot be normalised, so it is heard from ahead.
    s.direction = len > 1e-5f ? mixed / len : ahead;
    s.pan = dir.x * blend;
    return s;
}

void AudioSystem::BeginFrame() {
    for (AudioSource* s : active_)
        s->Advance();
}

void AudioSystem::EndFrame() {
    // Stops go before the starts below, so a replaced sound ends before its successor begins.
    for (int id : retired_)
        backend_->Stop(id);
    retired_.clear();

    Vec3 listenerPos(0, 0, 0);
    Quat listenerInv = math::Identity();
    if (AudioListener* l = AudioListener::Current()) {
        listenerPos = l->transform()->position();
        listenerInv = glm::inverse(l->transform()->rotation());
    }
    float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    for (AudioSource* s : active_) {
        // Silent sources leave the list; the next Play puts them back.
        if (!s->HasVoices()) continue;
        // The inverse rotation turns the world offset into the listener's frame, which Spatialize
        // expects.
        Vec3 rel = listenerInv * (s->transform()->position() - listenerPos);
        Spatial sp = Spatialize(rel, s->spatialBlend, s->minDistance, s->maxDistance);
        s->ForEachVoice([&](AudioSource::Voice& v) {
            // A waiting voice gets no backend id until its delay has run out.
            if (v.delay > 0) return;
            VoiceParams p;
            p.gain = s->EffectiveVolume() * v.scale * sp.attenuation * master;
            p.pitch = s->EffectivePitch();
            p.direction = sp.direction;
            p.loop = !v.oneShot && s->loop;
            if (v.backendId < 0) {
                // The voice may already be inside its clip, after a change of backend for
                // instance, so it starts at its own position: frame 22050 at 44100 Hz is 0.5 s.
                double offset = v.position / double(v.clip->frequency());
                v.backendId = backend_->Start(v.clip, offset, p);
                // A voice the backend refused stays silent; it is not tried again.
                if (v.backendId < 0) v.backendId = -2;
            } else {
                backend_->Update(v.backendId, p);
            }
        });
    }
    std::erase_if(active_, [](AudioSource* s) { return !s->HasVoices(); });

    backend_->EndFrame(Time::unscaledDeltaTime());
    // Checked last, when this frame's calls to the old backend are done; the null backend gets the
    // voices in the next EndFrame.
    if (!backend_->Healthy()) UseNullBackend("the sound device was lost");
}

}  // namespace us
