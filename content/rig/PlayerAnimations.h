#pragma once
// The player's animation controller, built from procedural clips: layer 0 locomotion (a
// blend tree of idle, walks, runs and strafes with root velocities, the sprint and falling
// loops, throw, kick, four hit reactions and death) with the IK pass; layer 1 the upper body
// holding the gun, turned and pitched by the aim angles; layer 2 additive recoil; layer 3
// the reload.
#include <memory>

#include "content/rig/PlayerBody.h"
#include "engine/animation/AnimatorController.h"

namespace us::content {

// Ground speeds of the locomotion clips, metres per second.
inline constexpr float kWalkSpeed = 1.4f;
inline constexpr float kRunSpeed = 3.6f;
inline constexpr float kSprintSpeed = 6.0f;

// One controller shared by every player body; `hold` is the arm pose that grips the rifle.
std::shared_ptr<AnimatorController> PlayerController(const HoldPose& hold);

}  // namespace us::content
