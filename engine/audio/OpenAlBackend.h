#pragma once
// Voices through OpenAL Soft: on a sound device, or on a loopback device that renders into
// memory each frame (tests and headless checks of the real mixing path). Distance and
// panning are worked out by the audio system, so every backend attenuates the same way.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace us {

class OpenAlBackend final : public AudioBackend {
public:
    // Null with `error` set when the device cannot be opened (empty name: the default).
    static std::unique_ptr<OpenAlBackend> OpenDevice(const std::string& deviceName, std::string* error);
    // Stereo float output at `rate` rendered by EndFrame.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int rate, std::string* error);
    ~OpenAlBackend() override;

    std::string name() const override;
    int Start(const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params) override;
    void Update(int id, const VoiceParams& params) override;
    void Stop(int id) override;
    void EndFrame(double seconds) override;
    bool Healthy() override;

    // Loopback only: the interleaved stereo samples rendered by the last EndFrame.
    const std::vector<float>& lastMix() const;
    int voiceCount() const;

private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace us
