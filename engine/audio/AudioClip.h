#pragma once
// Sound data: PCM samples, mono or stereo, made in code (see Signal for synthesis) and
// shared by every source that plays it. Samples are floats in [-1, 1], interleaved.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace us {

class AudioClip {
public:
    // `lengthSamples` is per channel; the data starts silent. Channels are clamped to 1 or 2
    // and the frequency to [1000, 192000] Hz.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // A clip holding `interleaved` as it is.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (samples per channel).
    int samples() const { return int(data_.size()) / channels_; }
    float length() const { return float(samples()) / float(frequency_); }

    // Copies interleaved samples starting at frame `offsetSamples`; false if out of range.
    bool GetData(std::span<float> out, int offsetSamples) const;
    // Overwrites from frame `offsetSamples` (values clamped to [-1, 1]); false if the data
    // would run past the end.
    bool SetData(std::span<const float> in, int offsetSamples);
    const std::vector<float>& data() const { return data_; }
    // Sample at `frame` of `channel` (0 when out of range).
    float Sample(int frame, int channel) const;
    // Bumped by SetData so backends know to upload again.
    uint64_t version() const { return version_; }

private:
    AudioClip(std::string name, int channels, int frequency);
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> data_;
    uint64_t version_ = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace us
