#pragma once
// The player's volumes, kept in the store: the master volume of everything heard and one
// each for the music, the effects and the voices. Each change is stored and heard at once.
#include "engine/audio/AudioSource.h"

namespace us {

class AudioSettings {
public:
    // The stored volumes onto the mixer.
    static void Apply();
    static void SetMaster(float volume);
    static void SetGroup(AudioGroup group, float volume);
    static float Stored(AudioGroup group);
};

}  // namespace us
