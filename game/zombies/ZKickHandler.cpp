/*
 * Turns a contact of the kick's trigger into ZombieManager::BulletImpact with weapon code 50,
 * aimed from rootBone. The collider is switched by messages, and runOnce shuts out further
 * contacts after a landed kick until some collider leaves.
 */
#include "game/zombies/ZKickHandler.h"

#include "engine/physics/Collider.h"
#include "game/MessageNames.h"
#include "game/zombies/ZombieManager.h"

namespace us {

void ZKickHandler::Messages(MessageTable& m) {
    m.On(msg::kActiveKick, &ZKickHandler::ActiveKick);
    m.On(msg::kDeActiveKick, &ZKickHandler::DeActiveKick);
    m.On(msg::kDeActivated, &ZKickHandler::DeActivated);
}

void ZKickHandler::Start() {
    Transform* t = transform();
    // Climbs at most three parents; a shallower hierarchy ends at null, and then this object
    // serves as the source.
    for (int i = 0; i < 3 && t; ++i)
        t = t->parent();
    rootBone = t ? t->gameObject() : gameObject();
}

void ZKickHandler::OnTriggerEnter(Collider& c) {
    if (runOnce) return;
    // Body parts are solid; a zombie's own trigger volumes (its striking hands) would
    // spend the kick on nothing.
    if (c.isTrigger || c.gameObject()->layer != LayerMask::NameToLayer("Water")) return;
    Log::Error("kicked the zombi");
    auto* zm = c.GetComponentInParent<ZombieManager>();
    if (!zm || !rootBone) return;
    zm->BulletImpact(rootBone->transform()->position(), c.transform()->position(), c.gameObject(), 50,
                     math::kUp);
    // Set only after the impact, so a contact with no ZombieManager above it does not use up the
    // kick.
    runOnce = true;
}

void ZKickHandler::OnTriggerExit(Collider&) {
    runOnce = false;
}

void ZKickHandler::ActiveKick() {
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(true);
}

void ZKickHandler::DeActiveKick() {
    Invoke(msg::kDeActivated, 1);
}

void ZKickHandler::DeActivated() {
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
}

}  // namespace us
