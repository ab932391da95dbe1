/*
 * Builds interleaved sample buffers and copies samples in and out with range checks. The
 * constructor clamps the format before a factory sizes the data, so the buffer stays a whole
 * number of frames. Offsets count frames, while span sizes count single floats over all channels.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace us {

AudioClip::AudioClip(std::string name, int channels, int frequency)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::clamp(frequency, 1000, 192000)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, frequency));
    clip->data_.assign(size_t(std::max(0, lengthSamples)) * size_t(clip->channels_), 0.0f);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, frequency));
    // Drops a partial last frame, so 7 floats of stereo become 6 and each frame has a value for
    // every channel.
    interleaved.resize(interleaved.size() - interleaved.size() % size_t(clip->channels_));
    for (float& s : interleaved)
        s = std::clamp(s, -1.0f, 1.0f);
    clip->data_ = std::move(interleaved);
    return clip;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    size_t start = size_t(std::max(0, offsetSamples)) * size_t(channels_);
    // Nothing is copied in part. A stereo clip of 100 frames holds 200 floats, so 50 floats from
    // frame 80 would end at 160 + 50 = 210 and are refused.
    if (offsetSamples < 0 || start + out.size() > data_.size()) return false;
    std::copy_n(data_.begin() + std::ptrdiff_t(start), out.size(), out.begin());
    return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
    size_t start = size_t(std::max(0, offsetSamples)) * size_t(channels_);
    if (offsetSamples < 0 || start + in.size() > data_.size()) return false;
    for (size_t i = 0; i < in.size(); ++i)
        data_[start + i] = std::clamp(in[i], -1.0f, 1.0f);
    // A refused write leaves both data and version as they were.
    ++version_;
    return true;
}

float AudioClip::Sample(int frame, int channel) const {
    if (frame < 0 || frame >= samples() || channel < 0 || channel >= channels_) return 0;
    return data_[size_t(frame) * size_t(channels_) + size_t(channel)];
}

}  // namespace us
