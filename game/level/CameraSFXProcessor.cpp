#include "game/level/CameraSFXProcessor.h"

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/perks/PerksProcessor.h"
#include "game/player/PlayerMovement.h"

namespace us {

bool CameraSFXProcessor::sfxTrig = false;

void CameraSFXProcessor::Start() {
    mainCamera = Camera::main();
    if (mainCamera) camAnimator = mainCamera->GetComponent<Animator>();
    if (camAnimator) camAnimator->SetEnabled(false);
    pm = GetComponent<PlayerMovement>();
    location = prefs::kLocationNum.Get(-1);
}

Vec3 CameraSFXProcessor::Offset() const {
    if (!cameraAnchor) return Vec3(0);
    Transform* a = cameraAnchor->transform();
    return (camDirection.x * a->forward() + camDirection.y * a->right() + camDirection.z * a->up()) * camDistance;
}

void CameraSFXProcessor::LateUpdate() {
    // Without a cinematic controller there is nothing for F5 to play.
    if (Input::GetKeyDown(KeyCode::F5) && camAnimator) {
        camAnimator->SetFloat("location", float(location));
        camAnimator->SetEnabled(true);
        camAnimator->SetTrigger("playTrig");
        cinematicControl = true;
    }
    if (Input::GetKeyDown(KeyCode::F9)) {
        cameraGodMode = !cameraGodMode;
        camPosGod = Offset();
        if (pm) pm->sfxInProgress = cameraGodMode;
    }
    if (cinematicControl) {
        cinematicControl = camAnimator && camAnimator->isActiveAndEnabled();
        return;
    }
    if (sfxTrig && !sfxInProcess) {
        sfxTrig = false;
        if (pm) pm->sfxInProgress = true;
        StartRoutine(FlyBy());
    }
    // The orbit camera yields to a fly-by: pulling the camera out while the fly-by brings it
    // back, the two would hold it short of the anchor and the fly-by would never end.
    if (cameraGodMode && !sfxInProcess && mainCamera && cameraAnchor) {
        Transform* cam = mainCamera->transform();
        const Vec3 anchor = cameraAnchor->transform()->position();
        cam->SetPosition(glm::mix(cam->position(), anchor + camPosGod, 0.05f));
        cam->LookAt(anchor);
    }
}

Routine CameraSFXProcessor::FlyBy() {
    const Vec3 offset = Offset();
    sfxInProcess = true;
    GameEvents::Emit("flyby", {{"action", "start"}});
    // The anchor walks with the player, so its place is read afresh each frame.
    auto cam = [this]() -> Transform* { return mainCamera ? mainCamera->transform() : nullptr; };
    auto anchor = [this]() -> Transform* { return cameraAnchor ? cameraAnchor->transform() : nullptr; };
    while (cam() && anchor() && glm::distance(cam()->position(), anchor()->position() + offset) > 2) {
        Transform* c = cam();
        c->SetPosition(glm::mix(c->position(), anchor()->position() + offset, 0.05f));
        const Vec3 look = PerksProcessor::redeemerPos - c->position();
        if (glm::length(look) > math::kNormalizeEpsilon)
            c->SetRotation(math::Nlerp(c->rotation(), math::LookRotation(look), 0.05f));
        co_await WaitForEndOfFrame();
    }
    co_await WaitForSeconds(kHoldSeconds);
    while (cam() && anchor() && glm::distance(cam()->position(), anchor()->position()) > 0.2f) {
        Transform* c = cam();
        c->SetPosition(glm::mix(c->position(), anchor()->position(), 0.1f));
        c->SetRotation(math::Nlerp(c->rotation(), anchor()->rotation(), 0.1f));
        co_await WaitForEndOfFrame();
    }
    sfxInProcess = false;
    // The orbit camera keeps the player controller off the camera with this same flag: a
    // fly-by that ends while it is on leaves it on.
    if (pm) pm->sfxInProgress = cameraGodMode;
    GameEvents::Emit("flyby", {{"action", "end"}});
}

}  // namespace us
