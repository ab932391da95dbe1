#pragma once
// The rig's ten catalogue weapons, each a distinct gun of boxes in the right hand with its
// left-hand grip and muzzle, its gun component, impact handler and sounds; and the effect
// templates they spawn (muzzle flash, impacts by material, the fire rounds' hit).
#include <memory>

#include "content/rig/PlayerBody.h"
#include "engine/audio/AudioClip.h"

namespace us {
class PlayerMovement;
}

namespace us::content {

// Replaces the body's stand-in guns by the catalogue's, hands them to a WeaponManager on
// `rig` and returns nothing; every weapon starts inactive until the manager shows one.
void BuildWeapons(GameObject& rig, PlayerBody& body, PlayerMovement& pm);
inline constexpr const char* kBlastEffect = "GrenadeBlast";
// The air strike's cluster bomb (a CasseteBomb over its bomblets), dropped by the perk.
inline constexpr const char* kAirStrikeTemplate = "AirStrikeBomb";
// The blast of a charge: a deep boom with a rumble.
std::shared_ptr<AudioClip> BlastSound();
// The effect templates the weapons name, and the air strike's bomb; once per process.
void RegisterWeaponEffects();

}  // namespace us::content
