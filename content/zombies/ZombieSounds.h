#pragma once
// The zombies' procedural voices, the wet thuds of bullets in flesh, and fire: the screams
// of a burning zombie and the crackle of the flames on it.
#include <memory>
#include <vector>

namespace us {
class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;
}  // namespace us

namespace us::content {

const std::vector<AudioClipPtr>& ZombieIdleSounds();
const std::vector<AudioClipPtr>& ZombiePursuitSounds();
const std::vector<AudioClipPtr>& ZombieRageSounds();
const std::vector<AudioClipPtr>& ZombieAttackSounds();
const std::vector<AudioClipPtr>& ZombieHurtSounds();
const std::vector<AudioClipPtr>& FleshImpactSounds();
const std::vector<AudioClipPtr>& ZombieOnFireSounds();
AudioClipPtr FireCrackleSound();

}  // namespace us::content
