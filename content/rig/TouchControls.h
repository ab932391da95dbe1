#pragma once
// The on-screen controls of a touch screen: the movement stick with its sprint zone above it,
// the look pad, and the fire, aim, reload, grenade, kick and weapon buttons. Shown on a device
// with a touch screen, or when the touch controls are asked for on desktop; hidden otherwise.
#include "engine/core/Core.h"

namespace us {
class ZPlayerInput;
}  // namespace us

namespace us::content {

// Builds them under the HUD canvas and wires them to the rig's input.
GameObject* BuildTouchControls(Transform* canvas, ZPlayerInput& input);

}  // namespace us::content
