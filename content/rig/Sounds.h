#pragma once
// The finish jingles of a level and the player's hurt and death voices, made once per process.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace us::content {

const std::vector<AudioClipPtr>& WinSounds();
// Two quick rising notes: something taken.
AudioClipPtr PickupSound();
const std::vector<AudioClipPtr>& FailSounds();
const std::vector<AudioClipPtr>& HurtSounds();
const std::vector<AudioClipPtr>& DeathSounds();

}  // namespace us::content
