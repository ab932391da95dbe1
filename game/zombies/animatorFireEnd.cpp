/*
 * Once normalizedTime exceeds 0.98 it stops playback and disables the Animator; at exactly 0.98
 * nothing happens yet.
 */
#include "game/zombies/animatorFireEnd.h"

#include "engine/animation/Animator.h"

namespace us {

void animatorFireEnd::OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) {
    if (state.normalizedTime <= kEnd) return;
    animator.StopPlayback();
    animator.SetEnabled(false);
}

}  // namespace us
