/*
 * Reacts only to colliders on the "Water" layer whose parents hold a ragdoll with an animator. It
 * sets hitRandom, then cuts to HitFrontal with no blend time.
 */
#include "game/zombies/BullHandler.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "game/zombies/RagdollControl_Lite.h"

namespace us {

void BullHandler::OnTriggerEnter(Collider& c) {
    if (c.gameObject()->layer != LayerMask::NameToLayer("Water")) return;
    auto* ragdoll = c.GetComponentInParent<RagdollControl_Lite>();
    if (!ragdoll || !ragdoll->animController) return;
    ragdoll->animController->SetFloat("hitRandom", float(Random::Range(-1, 1)));
    ragdoll->animController->CrossFade("HitFrontal", 0);
}

}  // namespace us
