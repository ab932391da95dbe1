/*
 * Plays clips as OpenAL sources, known to callers by the integer ids that Start returns and that
 * Update and Stop take. Start uploads the clip through BufferFor or reuses its cached buffer, then
 * takes a source from the idle pool or creates one; Stop puts it back. EndFrame must run
 * regularly: it deletes retired buffers, renders the loopback mix and notices a lost device, after
 * which Start refuses new voices. AL calls act on the current context, so the factories make one
 * current before a backend exists.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace us {

struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    bool loopback = false;
    int rate = 0;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<float> mix;
    // Fraction of a frame still owed to the loopback mix, so rounding down in EndFrame loses no
    // time.
    double pendingFrames = 0;
    bool canCheckConnected = false;
    bool connected = true;

    struct Buffer {
        // Weak, so the cache doesn't keep a clip alive; Collect retires the buffer once the clip
        // has expired.
        std::weak_ptr<AudioClip> clip;
        uint64_t version = 0;
        ALuint id = 0;
    };
    std::map<const AudioClip*, Buffer> buffers;
    // Buffers no longer in the cache that a source may still hold; Collect retries them until
    // deletion succeeds.
    std::vector<ALuint> staleBuffers;
    std::map<int, ALuint> sources;
    std::vector<ALuint> idleSources;
    int next = 0;

    ~Impl() {
        if (context) {
            // Sources go before buffers because OpenAL refuses to delete a buffer that is attached
            // to a source. The context must still be current for both, and the device can close
            // only after its context is gone.
            for (auto& [id, src] : sources)
                idleSources.push_back(src);
            for (ALuint s : idleSources) {
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
                alDeleteSources(1, &s);
            }
            for (auto& [clip, b] : buffers)
                alDeleteBuffers(1, &b.id);
            for (ALuint b : staleBuffers)
                alDeleteBuffers(1, &b);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    bool MakeContext(const ALCint* attrs, std::string* error) {
        context = alcCreateContext(device, attrs);
        if (!context || !alcMakeContextCurrent(context)) {
            if (error) *error = "could not create an OpenAL context";
            return false;
        }
        // The system attenuates and pans; OpenAL only places sounds by direction.
        alDistanceModel(AL_NONE);
        // Zero turns Doppler shift off, leaving pitch to VoiceParams alone.
        alDopplerFactor(0);
        // Without this extension EndFrame can't ask about the device, and `connected` stays true.
        canCheckConnected = alcIsExtensionPresent(device, "ALC_EXT_disconnect");
        return true;
    }

    // The buffer holding the clip's current data, uploading it when needed; 0 on failure.
    ALuint BufferFor(const AudioClipPtr& clip) {
        Buffer& b = buffers[clip.get()];
        // The map key is a bare address, which a new clip can reuse after an old one dies. Locking
        // the weak pointer catches that case, and the version catches a clip whose data has
        // changed.
        if (b.id && b.clip.lock() == clip && b.version == clip->version()) return b.id;
        if (b.id) staleBuffers.push_back(b.id);  // the old data may still be playing
        b = Buffer{clip, clip->version(), 0};
        std::vector<int16_t> pcm(clip->data().size());
        // Clamping comes before scaling so that loud samples don't wrap around in 16 bits: 1.5
        // becomes 32767, and 0.5 becomes 16384 after rounding.
        std::transform(clip->data().begin(), clip->data().end(), pcm.begin(),
                       [](float s) { return int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
        // Clears any earlier error, so the check after the upload reports this upload only.
        alGetError();
        alGenBuffers(1, &b.id);
        alBufferData(b.id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     ALsizei(pcm.size() * sizeof(int16_t)), clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            if (b.id) alDeleteBuffers(1, &b.id);
            // Dropping the entry makes the next Start try the upload again instead of finding a
            // half-made buffer.
            buffers.erase(clip.get());
            return 0;
        }
        return b.id;
    }

    void Collect() {
        // Buffers of clips that are gone, and replaced ones no source plays any more.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                staleBuffers.push_back(it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
        // Deletion fails while a source still uses the buffer. Such a buffer stays in the list for
        // a later frame, and the error is cleared before each attempt so results don't mix.
        std::erase_if(staleBuffers, [](ALuint b) {
            alGetError();
            alDeleteBuffers(1, &b);
            return alGetError() == AL_NO_ERROR;
        });
    }
};

namespace {

void Apply(ALuint s, const VoiceParams& p) {
    // OpenAL rejects negative gain and pitch, so both are raised to a floor: silence for gain, a
    // very slow 0.001 for pitch.
    alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
    alSourcef(s, AL_PITCH, std::max(0.001f, p.pitch));
    // OpenAL looks down -z; the engine looks down +z.
    alSource3f(s, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

}  // namespace

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice(const std::string& deviceName, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!impl->device) {
        if (error) *error = "no sound device could be opened";
        return nullptr;
    }
    // On failure the local Impl is destroyed on return, which closes the device again.
    if (!impl->MakeContext(nullptr, error)) return nullptr;
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    impl->deviceName = name ? name : "default";
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int rate, std::string* error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (error) *error = "the OpenAL library has no loopback devices";
        return nullptr;
    }
    // Loopback entry points belong to an extension, so they are looked up at run time, and either
    // may come back null.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = open ? open(nullptr) : nullptr;
    if (!impl->device || !impl->renderSamples) {
        if (error) *error = "could not open an OpenAL loopback device";
        return nullptr;
    }
    impl->loopback = true;
    impl->rate = std::clamp(rate, 8000, 192000);
    // Pairs of key and value ended by a zero. Stereo float must match how EndFrame sizes the mix,
    // two floats per frame; HRTF is off to keep plain panning.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            impl->rate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    if (!impl->MakeContext(attrs, error)) return nullptr;
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::string OpenAlBackend::name() const {
    return impl_->loopback ? "OpenAL loopback" : "OpenAL device " + impl_->deviceName;
}

int OpenAlBackend::Start(const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params) {
    if (!impl_->connected || !clip || clip->samples() == 0) return -1;
    ALuint buffer = impl_->BufferFor(clip);
    if (!buffer) return -1;
    alGetError();
    ALuint s = 0;
    if (!impl_->idleSources.empty()) {
        // A recycled source still has its previous settings, so everything this class varies is
        // set again below.
        s = impl_->idleSources.back();
        impl_->idleSources.pop_back();
    } else {
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return -1;  // out of voices: this one stays silent
    }
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(s, AL_BUFFER, ALint(buffer));
    Apply(s, params);
    // Set before playing, so the sound begins at the offset instead of jumping there; negative
    // offsets start at zero.
    alSourcef(s, AL_SEC_OFFSET, float(std::max(0.0, offsetSeconds)));
    alSourcePlay(s);
    // One check covers all the calls since the error was last cleared; a failed source returns to
    // the pool without a buffer.
    if (alGetError() != AL_NO_ERROR) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        impl_->idleSources.push_back(s);
        return -1;
    }
    // Ids are not reused even though sources are, so a late Update or Stop with an old id can't
    // touch a newer voice.
    int id = impl_->next++;
    impl_->sources[id] = s;
    return id;
}

void OpenAlBackend::Update(int id, const VoiceParams& params) {
    if (auto it = impl_->sources.find(id); it != impl_->sources.end()) Apply(it->second, params);
}

void OpenAlBackend::Stop(int id) {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return;
    alSourceStop(it->second);
    // The buffer is detached after stopping, since an idle source holding it would keep Collect
    // from deleting it.
    alSourcei(it->second, AL_BUFFER, 0);
    impl_->idleSources.push_back(it->second);
    impl_->sources.erase(it);
}

void OpenAlBackend::EndFrame(double seconds) {
    impl_->Collect();
    if (impl_->loopback) {
        // At 48000 Hz, a step of 0.0101 s owes 484.8 frames: 484 are rendered now and 0.8 waits
        // for the next call.
        impl_->pendingFrames += std::max(0.0, seconds) * impl_->rate;
        // At most a second per frame, so a long stall cannot ask for a huge block.
        int frames = int(std::min(impl_->pendingFrames, double(impl_->rate)));
        // Capping the remainder at one frame drops the backlog of a long stall rather than
        // rendering it over later frames.
        impl_->pendingFrames = std::min(impl_->pendingFrames - frames, 1.0);
        // Resized even when no whole frame is due, so lastMix is then empty rather than stale.
        impl_->mix.assign(size_t(frames) * 2, 0.0f);
        if (frames > 0) impl_->renderSamples(impl_->device, impl_->mix.data(), frames);
    } else if (impl_->canCheckConnected && impl_->connected) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(impl_->device, ALC_CONNECTED, 1, &connected);
        impl_->connected = connected != ALC_FALSE;
    }
}

bool OpenAlBackend::Healthy() {
    return impl_->connected;
}

const std::vector<float>& OpenAlBackend::lastMix() const {
    return impl_->mix;
}

// Counts voices not yet passed to Stop, including those whose sound has already run out.
int OpenAlBackend::voiceCount() const {
    return int(impl_->sources.size());
}

}  // namespace us
