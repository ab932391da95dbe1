/*
 * Start finds the controller above the body; a pass that has none looks again and skips its step.
 */
#include "game/player/PlayerAnimIK.h"

#include "game/player/PlayerMovement.h"

namespace us {

void PlayerAnimIK::Start() {
    playerMovement = GetComponentInParent<PlayerMovement>();
}

void PlayerAnimIK::OnAnimatorIK(int layerIndex) {
    if (!playerMovement) {
        playerMovement = GetComponentInParent<PlayerMovement>();
        return;
    }
    playerMovement->IKStep(layerIndex);
}

}  // namespace us
