/*
 * Gives a root motion step to one receiver, the mover or the transform, so the same step is not
 * applied twice.
 */
#include "engine/animation/RootMotionTarget.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterMover.h"

namespace us {

void ApplyRootMotionDisplacement(GameObject& object, Vec3 displacement) {
    CharacterMover* mover = object.GetComponent<CharacterMover>();
    if (mover && mover->isActiveAndEnabled()) {
        mover->Move(displacement);
        return;
    }
    if (displacement != Vec3(0))
        object.transform()->SetPosition(object.transform()->position() + displacement);
}

}  // namespace us
