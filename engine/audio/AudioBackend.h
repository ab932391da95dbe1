#pragma once
// Where the voices of the audio sources are actually heard. The audio system owns the
// playing state; a backend only renders what it is told, so it may fail or be absent.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace us {

struct VoiceParams {
    float gain = 1;   // volume × distance attenuation × master volume
    float pitch = 1;  // > 0
    // Unit direction from the listener, in the listener's frame (x right, y up, z forward);
    // straight ahead for flat sounds.
    Vec3 direction{0, 0, 1};
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;
    // Starts `clip` `offsetSeconds` into it; an id for Update and Stop, or -1 when the
    // backend cannot play it now (the voice then stays silent).
    virtual int Start(const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params) = 0;
    virtual void Update(int id, const VoiceParams& params) = 0;
    virtual void Stop(int id) = 0;
    // Once per frame after the updates, with the real time that passed.
    virtual void EndFrame(double /*seconds*/) {}
    // False once the output is gone for good (device unplugged); the system then goes on
    // without it.
    virtual bool Healthy() { return true; }
};

}  // namespace us
