/*
 * Sends the fire message up the hierarchy on first contact, then latches runOnce so later
 * particles send nothing more.
 */
#include "game/zombies/FirethrowerAttackTrigger.h"

#include "game/MessageNames.h"

namespace us {

void FirethrowerAttackTrigger::Start() {
    runOnce = false;
}

void FirethrowerAttackTrigger::OnParticleCollision(GameObject&) {
    if (runOnce) return;
    gameObject()->SendMessageUpwards(msg::kMsgAttackedByFire, {}, SendMessageOptions::RequireReceiver);
    runOnce = true;
}

}  // namespace us
