#pragma once
// Where root motion goes: the object's character mover when it has an enabled one (called
// every frame, even for no displacement, so it can apply gravity), else its transform.
#include "engine/core/Math.h"

namespace us {

class GameObject;

void ApplyRootMotionDisplacement(GameObject& object, Vec3 displacement);

}  // namespace us
