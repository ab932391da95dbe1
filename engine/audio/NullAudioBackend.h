#pragma once
// A backend that hears nothing, for headless runs and machines without a sound device.
// It keeps the voices it was given so tests can see what would be heard.
#include <map>

#include "engine/audio/AudioBackend.h"

namespace us {

class NullAudioBackend final : public AudioBackend {
public:
    std::string name() const override { return "null"; }
    int Start(const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params) override;
    void Update(int id, const VoiceParams& params) override;
    void Stop(int id) override;

    struct Voice {
        AudioClipPtr clip;
        double offset;
        VoiceParams params;
    };
    const std::map<int, Voice>& voices() const { return voices_; }

private:
    std::map<int, Voice> voices_;
    int next_ = 0;
};

}  // namespace us
