/*
 * Collects the charges and rigidbodies under this object, then runs one routine that opens the
 * bomb. The routine gives each charge a random contact delay and, after a wait for physics, pushes
 * each body away from one shared centre.
 */
#include "game/weapons/CasseteBomb.h"

#include "engine/physics/Rigidbody.h"
#include "game/weapons/GrenadeExplosion.h"

namespace us {

void CasseteBomb::Start() {
    for (GrenadeExplosion* g : gameObject()->GetComponentsInChildren<GrenadeExplosion>())
        grenades.emplace_back(g);
    for (Rigidbody* r : gameObject()->GetComponentsInChildren<Rigidbody>())
        rigids.emplace_back(r);
    StartRoutine(Ignition());
}

Routine CasseteBomb::Ignition() {
    Vec3 at = transform()->position();
    if (!IgnitionAnim.empty())
        if (GameObject* fx = Resources::Instantiate(IgnitionAnim, at, math::Identity())) Destroy(fx, 4);
    for (const Ref<GrenadeExplosion>& g : grenades)
        if (g) g->ignitorDelay = Random::Range(0.0f, kMaxIgnitorDelay);
    // The centre was read before this wait, so all bodies are pushed from where the bomb opened.
    co_await WaitForFixedUpdate();
    for (const Ref<Rigidbody>& r : rigids)
        if (r)
            r->AddExplosionForce(kPush, at, Random::Range(kMinPushRadius, kMaxPushRadius), 0, ForceMode::Impulse);
}

}  // namespace us
