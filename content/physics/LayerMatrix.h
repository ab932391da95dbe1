#pragma once
// Which layers touch: set once, before the first scene.
namespace us::content {
void SetLayerCollisions();
}  // namespace us::content
