#pragma once
// Short sounds that tell the player of a feat (a headshot kill), played from its `effects`
// object, which F8 switches off and on again. With captions on, the notice is also written
// on the screen for a moment, as is every other cue the level speaks (a perk's call).
#include <memory>
#include <string>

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
    // A cue heard elsewhere, to be written with captions on; taken on the next frame.
    static std::string captionRequest;

    void Start() override;
    void Update() override;

private:
    void Notice(const char* name, const AudioClipPtr& clip, const char* captionText);
    void Write(const std::string& text);
    float captionLeft_ = 0;
};

}  // namespace us
