#pragma once
// Pops the logo into the menu along a curve, then starts the menu music and lets the logo
// breathe with the music's loudness (scale 1.0 to 1.1).
#include <array>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"

namespace us {

class AudioSource;
class Image;
class RectTransform;

class logoAnim : public Component {
public:
    Ref<RectTransform> logoRect;
    Ref<Image> logoImg;
    AudioClipPtr menuMusic;
    // Scale by pop-in progress 0..1; by default it overshoots a little and settles at 1.
    std::function<float(float)> curve = DefaultCurve;
    Ref<AudioSource> musicSource;
    std::array<float, 3> scal{0, 0, 0};
    float step = 0;
    std::array<float, 2> musicSamples{0, 0};

    static float DefaultCurve(float t);

    void Awake() override;
    void Start() override;

private:
    Routine Run();
    void SetScale(float s);
};

}  // namespace us
