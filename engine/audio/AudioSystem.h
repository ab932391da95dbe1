#pragma once
// The audio module: advances every playing source on the unscaled clock at the start of a
// frame and, after the frame's updates, hands their voices to a backend (a sound device, an
// OpenAL loopback device, or nothing). A missing or lost device falls back to no output;
// the playing state never depends on the backend.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace us {

class AudioSource;

enum class AudioOutput {
    Auto,      // the default sound device, or nothing when there is none
    Device,    // the named sound device, or nothing when it cannot be opened
    Loopback,  // OpenAL rendering into memory (headless checks of the mixing path)
    Null,      // nothing
};

struct AudioOptions {
    AudioOutput output = AudioOutput::Auto;
    std::string deviceName;
    int loopbackRate = 48000;
};

// How a source at some place is heard from the listener.
struct Spatial {
    float attenuation = 1;
    // -1 left, 1 right.
    float pan = 0;
    Vec3 direction{0, 0, 1};
};

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Adds the system to the engine; the one entry point.
    static AudioSystem& Install(Engine& engine, AudioOptions options = {});
    static AudioSystem* Current();

    // `relative` is the source's position in the listener's frame.
    static Spatial Spatialize(Vec3 relative, float spatialBlend, float minDistance, float maxDistance);

    void BeginFrame() override;
    void EndFrame() override;

    AudioBackend& backend() { return *backend_; }
    // Moves every playing voice to `backend` (they resume where they are).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Sources with a voice playing or waiting.
    int activeSources() const { return int(active_.size()); }

    // For AudioSource.
    void Activate(AudioSource* source);
    void Deactivate(AudioSource* source);
    void Retire(int backendId);

private:
    void UseNullBackend(const std::string& why);
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> active_;
    std::vector<int> retired_;
};

}  // namespace us
