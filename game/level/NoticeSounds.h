#pragma once
// Short sounds that tell the player of a feat (a headshot kill), played from its `effects`
// object, which F8 switches off and on again. With captions on, the notice is also written
// on the screen for a moment.
#include <memory>

#include "engine/core/Core.h"

namespace us {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;
class Text;

class NoticeSounds : public Component {
public:
    // Designer values: the object with the notices' audio source, and the clip.
    Ref<GameObject> effects;
    AudioClipPtr headShotClip;
    // Where a caption is written, when captions are on; hidden otherwise.
    Ref<Text> caption;
    static constexpr float kCaptionSeconds = 2.0f;

    // Set by a zombie's headshot kill.
    static bool headshotTrigger;

    void Start() override;
    void Update() override;

private:
    void Notice(const char* name, const AudioClipPtr& clip, const char* captionText);
    float captionLeft_ = 0;
};

}  // namespace us
