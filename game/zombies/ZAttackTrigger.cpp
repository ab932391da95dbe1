/*
 * Passes a touch on a collider of the Player layer to the AttackHandler above it, naming the
 * animator's object as attacker, provided the Attack flag is on at the moment of entry.
 */
#include "game/zombies/ZAttackTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "game/player/AttackHandler.h"

namespace us {

void ZAttackTrigger::Start() {
    animObj = GetComponentInParent<Animator>();
}

void ZAttackTrigger::OnTriggerEnter(Collider& c) {
    if (c.gameObject()->layer != LayerMask::NameToLayer("Player")) return;
    if (!animObj || !animObj->GetBool("Attack")) return;
    if (auto* handler = c.GetComponentInParent<AttackHandler>())
        handler->toGetHit(Ref<GameObject>(animObj->gameObject()));
}

}  // namespace us
