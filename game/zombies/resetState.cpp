/*
 * Sets hitFlag back to false on exit, whatever set it meanwhile.
 */
#include "game/zombies/resetState.h"

#include "engine/animation/Animator.h"

namespace us {

void resetState::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    animator.SetBool("hitFlag", false);
}

}  // namespace us
