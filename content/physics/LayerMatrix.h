#pragma once
// Which layers touch, on the physics world of the running engine.
namespace us::content {
void SetLayerCollisions();
}  // namespace us::content
