/*
 * Hands out ids counting up from zero and keeps each started voice until Stop erases it; unknown
 * ids are ignored.
 */
#include "engine/audio/NullAudioBackend.h"

namespace us {

int NullAudioBackend::Start(const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params) {
    voices_[next_] = Voice{clip, offsetSeconds, params};
    return next_++;
}

void NullAudioBackend::Update(int id, const VoiceParams& params) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.params = params;
}

void NullAudioBackend::Stop(int id) {
    voices_.erase(id);
}

}  // namespace us
