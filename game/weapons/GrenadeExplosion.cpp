/*
 * Timed charges start the explosion routine from Start, and contact charges start it from their
 * first collision. The routine waits out the delay, calls Explode and removes the object a little
 * later. Explode shows and sounds the blast, hides the object, then tells the root object of each
 * collider in range, leaving the damage to the receivers.
 */
#include "game/weapons/GrenadeExplosion.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "game/MessageNames.h"
#include "game/level/GameEvents.h"
#include "game/zombies/ZombieManager.h"

namespace us {

void GrenadeExplosion::Start() {
    if (!soundSfx) soundSfx = GetComponent<AudioSource>();
    if (!contactExploder) StartRoutine(explosionHandler(kFuse));
}

void GrenadeExplosion::OnCollisionEnter(const Collision&) {
    if (contactExploder) StartRoutine(explosionHandler(ignitorDelay));
}

Routine GrenadeExplosion::explosionHandler(float delay) {
    if (runOnce) co_return;
    // Set before the wait, so further contacts during the delay return at once and the charge goes
    // off a single time.
    runOnce = true;
    co_await WaitForSeconds(delay);
    Explode();
    // The hidden object stays three more seconds, which gives a sound source on it time to play.
    co_await WaitForSeconds(3);
    Destroy(gameObject());
}

void GrenadeExplosion::Explode() {
    Vec3 at = transform()->position();
    if (!particleSfx.empty())
        if (GameObject* fx = Resources::Instantiate(particleSfx, at, math::Identity())) Destroy(fx, 6);
    if (soundSfx) soundSfx->Play();
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>())
        r->SetEnabled(false);
    // Roots get one message per collider of theirs in range; the receivers act on the first.
    std::vector<Ref<GameObject>> roots;
    // The roots are gathered as refs before any message goes out, because a receiver may destroy
    // objects that come later in the list; the loop below skips those.
    for (Collider* c : Physics::OverlapSphere(at, radius, lm, QueryTriggerInteraction::Ignore)) {
        if (c->transform()->IsChildOf(*transform()) || c->gameObject() == gameObject()) continue;
        roots.emplace_back(c->transform()->root()->gameObject());
    }
    int hit = 0;
    std::vector<GameObject*> told;
    for (const Ref<GameObject>& root : roots) {
        if (!root) continue;
        // An air strike charge calls the zombie directly. A root without a ZombieManager gets the
        // ordinary grenade message even then.
        ZombieManager* zm = isArstrike ? root->GetComponent<ZombieManager>() : nullptr;
        if (zm) zm->RedeemerExplosion(at);
        else root->SendMessage(msg::kGrenadeExplosion, at, SendMessageOptions::DontRequireReceiver);
        // Only the count is kept free of duplicates: a root with five colliders in range is
        // messaged five times but adds one to the event's number.
        if (std::find(told.begin(), told.end(), root.get()) == told.end()) {
            told.push_back(root.get());
            ++hit;
        }
    }
    GameEvents::Emit("explosion", {{"point", {at.x, at.y, at.z}}, {"objects", hit}});
}

}  // namespace us
