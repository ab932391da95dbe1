#pragma once
// The player rig template "Mult_MainPlayerLocal_S": a body, the camera pivot and holder with
// the main camera over the body's shoulder, and the HUD canvas with the level's panels.
namespace us::content {
void RegisterPlayerRig();
}  // namespace us::content
