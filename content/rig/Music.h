#pragma once
// The level's music and the notice sounds, made once per process.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace us::content {

// Looping tracks of a tense night: a pulsing bass, a slow pad and a quiet beat.
const std::vector<AudioClipPtr>& LevelMusic();
// A bright two-tone sting for a headshot kill.
AudioClipPtr HeadshotNotice();

}  // namespace us::content
