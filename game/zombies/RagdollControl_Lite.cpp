#include "game/zombies/RagdollControl_Lite.h"

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Renderer.h"
#include "game/level/GameEvents.h"
#include "game/zombies/ZSpawner.h"
#include "game/zombies/ZombieManager.h"

namespace us {

namespace {
int ZombieId(const Component& c) {
    auto* zm = c.GetComponentInParent<ZombieManager>();
    return zm ? zm->id : 0;
}
}  // namespace

void RagdollControl_Lite::Start() {
    nm = GetComponent<NavMeshAgent>();
    if (nm) nm->updatePosition = true;
    // A death before this first frame already asked for the rag doll; clearing the request
    // here would leave that corpse standing and counted for ever.
    dead = false;
    animController = GetComponent<Animator>();
    rgs.clear();
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
        rb->SetIsKinematic(true);
        rb->SetUseGravity(true);
        rgs.emplace_back(rb);
    }
}

void RagdollControl_Lite::FixedUpdate() {
    if (!shotInHead || dead) return;
    SwitchToRagdoll(true, false);
    dead = true;
}

void RagdollControl_Lite::SwitchToRagdoll(bool, bool) {
    if (animController) animController->SetEnabled(false);
    if (nm) {
        nm->Stop();
        nm->SetEnabled(false);
    }
    for (auto& rb : rgs) {
        if (!rb) continue;
        rb->SetIsKinematic(false);
        rb->SetUseGravity(true);
    }
    GameEvents::Emit("zombie_ragdoll", {{"id", ZombieId(*this)}});
    StartRoutine(DestroyGarbage());
}

Routine RagdollControl_Lite::DestroyGarbage() {
    co_await WaitForSeconds(1);
    co_await WaitForSeconds(12);
    for (auto& rb : rgs) {
        if (rb && rb->IsSleeping()) rb->SetIsKinematic(true);
        co_await WaitForFixedUpdate();
    }
    for (auto& rb : rgs)
        if (rb) rb->SetIsKinematic(true);
    Transform* top = transform()->root();
    for (int i = 0; i < 200; ++i) {
        top->SetPosition(top->position() - Vec3(0, 0.005f, 0));
        co_await WaitForFixedUpdate();
    }
    // Out of sight a unit under the ground, the corpse stays in the scene but is no longer
    // drawn: a level's corpses otherwise pile up in every frame's skinning and batches.
    for (Renderer* r : top->gameObject()->GetComponentsInChildren<Renderer>(true))
        r->SetEnabled(false);
    for (BlobShadow* b : top->gameObject()->GetComponentsInChildren<BlobShadow>(true))
        b->SetEnabled(false);
    ZSpawner::zombiesTotalOnScene -= 1;
    cleared = true;
    GameEvents::Emit("zombie_corpse_cleared", {{"id", ZombieId(*this)}});
}

}  // namespace us
