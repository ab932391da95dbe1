#pragma once
// The finish jingles of a level, made once per process.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace us::content {

const std::vector<AudioClipPtr>& WinSounds();
const std::vector<AudioClipPtr>& FailSounds();

}  // namespace us::content
