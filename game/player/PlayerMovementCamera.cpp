// The camera and aiming half of the player controller: look angles, the two camera modes,
// the aim point, crosshairs, aim zoom and the fire request.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/level/PanelStack.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "platform/prefs/PreferencesStore.h"

namespace us {

namespace {

constexpr float kTpsAimRange = 70;
// A third-person aim ray begins 3 units ahead of the camera holder and runs 70 from there, while a
// miss puts the aim target 70 from the holder itself.
constexpr float kAimRayStart = 3;
constexpr float kSideRayRange = 120;
// Shorter than the side ray, so a hit can lie up to 120 away but a miss rests the aim point at
// 102.
constexpr float kSideMissDistance = 102;

// The weight is not clamped here: 0 gives `from`, 1 gives `to`, and a value outside that range
// overshoots. ThirdPersonCamera clamps its weight before calling.
Vec3 Towards(Vec3 from, Vec3 to, float t) {
    return from + (to - from) * t;
}

}  // namespace

// Any mode other than side goes to side, so fps and melee are never reached from here. AI rigs
// leave first because the cursor and the event are shared with the human player.
void PlayerMovement::SwitchCamera() {
    if (zInput && zInput->isAI) return;
    Log::Info(std::string("Cam type: ") + CamTypeName(camType));
    camType = camType == CamType::side ? CamType::tps : CamType::side;
    Log::Info(std::string("Cam type: ") + CamTypeName(camType));
    // Desktop play: the pointer looks in third person (captured unless a panel is open) and
    // aims in side view, where it is free.
    if (!(zInput && zInput->isTouch)) {
        bool panel = hud && !hud->panels().Empty();
        bool capture = camType == CamType::tps && !panel && !ZPlayerInput::TouchControlsShown();
        Cursor::lockState = capture ? CursorLockMode::Locked : CursorLockMode::None;
        Cursor::visible = !capture;
    }
    GameEvents::Emit("camera", {{"mode", CamTypeName(camType)}});
}

void PlayerMovement::SensitivityXChanged(float val) {
    prefs::kSensX.Set(val);
    sensitivityX = val;
    PreferencesStore::Save();
}

void PlayerMovement::SensitivityYChanged(float val) {
    prefs::kSensY.Set(val);
    sensitivityY = val;
    PreferencesStore::Save();
}

void PlayerMovement::InvertYChanged(bool val) {
    // Stored as the factor that LookAngles multiplies the pitch input by, hence +1 or -1 and never
    // 0, which would stop vertical look.
    prefs::kInvertY.Set(val ? 1.0f : -1.0f);
    PreferencesStore::Save();
    invertY = prefs::kInvertY.Get(1.0f);
}

void PlayerMovement::AimToggleChanged(bool val) {
    prefs::kAimToggle.Set(val ? 1 : 0);
    PreferencesStore::Save();
    aimToggle = val;
    // UpdateAiming flips this latch on each press even in hold mode, so it may be true when the
    // setting changes. Without the reset, turning the toggle on could start aiming with no button
    // pressed.
    aimToggled = false;
}

void PlayerMovement::FieldOfViewChanged(float val) {
    // The clamped value is both used and stored, so the two agree: a request for 120 gives 90.
    thirdPersonFov = std::clamp(val, kMinFov, kMaxFov);
    prefs::kThirdPersonFov.Set(thirdPersonFov);
    PreferencesStore::Save();
}

void PlayerMovement::CameraDistanceChanged(float val) {
    const float d = std::clamp(val, kMinCameraDistance, kMaxCameraDistance);
    // The holder glides to its new resting place with the aim zoom's blend.
    camDefTPSLocalPos.z = -d;
    prefs::kCameraDistance.Set(d);
    PreferencesStore::Save();
}

void PlayerMovement::PadLookSensitivityChanged(float val) {
    prefs::kPadLookSens.Set(val);
    PreferencesStore::Save();
    // The input component reads this setting only in its Awake, so a running rig has to be handed
    // the new value.
    if (zInput) zInput->padLookSensitivity = val;
}

Quat PlayerMovement::LookRotation() const {
    return math::Euler(rotationY, rotationX, 0);
}

void PlayerMovement::LookAngles() {
    bool ai = zInput && zInput->isAI;
    // A paused game takes no look input, so the view does not drift behind the pause panel.
    bool paused = (hud && hud->pause) || Time::timeScale < 0.001f;
    if (!ai && !paused && zInput) {
        rotationX += zInput->GetAxis("Mouse X") * sensitivityX;
        rotationY += zInput->GetAxis("Mouse Y") * sensitivityY * invertY;
    }
    // Yaw wraps without changing the facing: 365 becomes 5. One turn at most is taken off per
    // call, and the clamp below bounds what is left after a larger jump.
    if (rotationX < -360) rotationX += 360;
    if (rotationX > 360) rotationX -= 360;
    if (rotationY < -360) rotationY += 360;
    if (rotationY > 360) rotationY -= 360;
    rotationY = std::clamp(rotationY, -45.0f, 45.0f);
    rotationX = std::clamp(rotationX, -360.0f, 360.0f);
}

// Call once a frame: the press is found by comparing with the last call. In toggle mode a first
// press gives true, which outlasts the release, and the second press gives false.
bool PlayerMovement::UpdateAiming() {
    if (!zInput) return false;
    // The on-screen aim button and the pad's double lift write the rig's own table and are
    // toggles already; the setting governs the held inputs (mouse button, trigger).
    auto own = zInput->axes.find("Aim");
    float table = own == zInput->axes.end() ? 0.0f : own->second;
    // GetAxis returns the table's value plus the devices' share, so subtracting the table leaves
    // the devices alone. With the table at 1 and no button down, 1 - 1 = 0 and `held` is false.
    bool held = zInput->GetAxis("Aim") - table > 0.1f;
    bool pressed = held && !aimWasHeld;
    aimWasHeld = held;
    if (pressed) aimToggled = !aimToggled;
    return table > 0.1f || (aimToggle ? aimToggled : held);
}

// The holder marks where the camera would stand with nothing in the way; the camera itself follows
// camHolderAnticlipped. The aim target is placed first because the look direction is measured from
// the pivot to it. An AI rig gets the same aim and look vectors but moves no camera.
void PlayerMovement::ThirdPersonCamera() {
    if (!cameraHolder) return;
    Transform* holder = cameraHolder->transform();
    bool ai = zInput && zInput->isAI;

    Vec3 dir = holder->forward();
    RaycastHit hit;
    bool onRig = false;
    // The head start skips what stands between the camera and the body. At the default resting
    // place, 3.5 behind the pivot, the ray begins about 0.5 short of the pivot.
    if (CastPastSelf(holder->position() + dir * kAimRayStart, dir, kTpsAimRange, lm, hit)) {
        if (aimTarget) aimTarget->transform()->SetPosition(hit.point);
        GameObject* go = hit.gameObject();
        onRig = !ai && go && go->layer == LayerMask::NameToLayer("Player");
    } else if (aimTarget) {
        aimTarget->transform()->SetPosition(holder->position() + dir * kTpsAimRange);
    }
    // Recomputed each frame: the button held, or the aim resting on another rig. Aiming once
    // at the bot must not keep the gun firing for the rest of the level.
    primaryFire = fireHeld || onRig;
    if (aimTarget) aimTarget->transform()->LookAt(holder->position());
    if (pl_crosshair)
        pl_crosshair->transform()->SetPosition({float(Screen::width / 2), float(Screen::height / 2), 0});

    Vec3 pivot = gimbalPivot ? gimbalPivot->transform()->position() : holder->position();
    if (aimTarget) lookFwd = math::Normalize(aimTarget->transform()->position() - pivot);
    lookFwdXZ = math::Normalize({lookFwd.x, 0, lookFwd.z});

    RaycastHit wall;
    Vec3 toHolder = holder->position() - pivot;
    // Without a gimbal the pivot is the holder itself, and the length test then avoids a cast with
    // no direction.
    bool blocked = glm::length(toHolder) > 1e-5f &&
                   CastPastSelf(pivot, toHolder, glm::length(toHolder), lmAnticlip, wall);
    if (blocked) {
        // `lerper` is the follow weight for when the view clears. While blocked it sinks towards
        // 0.01, and the camera closes a tenth of the gap per frame to a point half a unit off the
        // wall.
        lerper += (0.01f - lerper) * 0.1f;
        camHolderAnticlipped += ((wall.point + wall.normal * 0.5f) - camHolderAnticlipped) * 0.1f;
    } else {
        // The weight recovers by a twentieth of the remainder per frame: from 0.01 it goes to
        // 0.0595, then about 0.107, so the camera leaves the wall gently. At 1 it sits exactly on
        // the holder.
        lerper += (1 - lerper) * 0.05f;
        camHolderAnticlipped = Towards(camHolderAnticlipped, holder->position(), math::Clamp01(lerper));
    }
    if (!sfxInProgress && !ai && mainCamera)
        mainCamera->transform()->SetPositionAndRotation(camHolderAnticlipped, holder->rotation());
}

// The aim ray uses the camera's pose from before this call moves it, so aiming comes first and
// placement last. During an effect sequence, or for an AI rig, only the cursor and the pointer
// position are updated.
void PlayerMovement::SideCamera() {
    bool ai = zInput && zInput->isAI;
    if (!(zInput && zInput->isTouch)) {
        Cursor::lockState = CursorLockMode::None;
        Cursor::visible = true;
    }
    if (zInput && !zInput->isTouch && Input::mousePresent()) {
        // Desktop: the real pointer aims.
        mousePos = Input::mousePosition();
    } else if (zInput) {
        // Drags add up into a virtual pointer that stays where it was when the finger lifts. The
        // clamp below keeps it on screen, so a long drag past the edge need not be undone.
        mousePos += Vec2(zInput->GetAxis("Mouse X") * 10, zInput->GetAxis("Mouse Y") * 10);
    }
    mousePos = {std::clamp(mousePos.x, 0.0f, float(Screen::width)),
                std::clamp(mousePos.y, 0.0f, float(Screen::height))};
    if (sfxInProgress || ai || !mainCamera) return;

    Ray ray = mainCamera->ScreenPointToRay(mousePos);
    Vec3 point = ray.origin + ray.direction * kSideMissDistance;
    int layer = -1;
    bool enemy = false;
    RaycastHit hit;
    // The mask keeps the "Player" layer so another rig under the pointer counts; the rig's
    // own colliders are skipped so the pointer never rests on the shooter.
    if (CastPastSelf(ray.origin, ray.direction, kSideRayRange, lm, hit)) {
        point = hit.point;
        if (GameObject* go = hit.gameObject()) {
            layer = go->layer;
            enemy = go->CompareTag("Enemy");
        }
    }
    autoAimPoint = point;
    if (aimTarget) aimTarget->transform()->SetPositionAndRotation(point, mainCamera->transform()->rotation());
    // Recomputed from this frame's ray, so the request ends when the pointer leaves the target
    // unless the button is held. A layer of -1 means that nothing was hit.
    primaryFire = fireHeld || layer == LayerMask::NameToLayer("Player") || enemy;

    if (pl_crosshair) {
        Vec3 screen = mainCamera->WorldToScreenPoint(point);
        Vec3 at = pl_crosshair->transform()->position();
        // Nine tenths of the gap closes each frame: a crosshair 100 pixels off is 10 off after one
        // frame and 1 after two.
        pl_crosshair->transform()->SetPosition(Towards(at, Vec3(screen.x, screen.y, 0), 0.9f));
    }
    // Growing with distance keeps the crosshair's apparent size steady: 20 units away gives a
    // scale of 0.8.
    float scale = 0.04f * glm::length(mainCamera->transform()->position() - point);
    if (crosshair) crosshair->transform()->SetLocalScale(Vec3(scale));
    if (lasercrosshair) lasercrosshair->transform()->SetLocalScale(Vec3(scale));

    Vec3 from = commonRaycaster ? commonRaycaster->transform()->position() : Body()->position();
    lookFwd = math::Normalize(autoAimPoint - from);
    lookFwdXZ = math::Normalize({lookFwd.x, 0, lookFwd.z});

    // Bounded, so the camera never comes round in front of the rig looking away from it.
    scrollZoom.x = std::clamp(scrollZoom.x + scroll * 0.01f, kMinSideZoom, kMaxSideZoom);
    // The two factors grow at different rates: a scroll of 10 takes them from 1 to 1.1 and 1.12.
    scrollZoom.y = std::clamp(scrollZoom.y + scroll * 0.012f, kMinSideZoom, kMaxSideZoom);

    Vec3 pivot = gimbalPivot ? gimbalPivot->transform()->position() : Body()->position();
    // Here x is the distance back, z the shift sideways and y the height. The defaults at zoom 1
    // give 6 back, 2 across and 0.8 up; at zoom 3 they give 18 and 6, with the height unchanged.
    Vec3 pos = pivot - lookForwardVector * camDefSideLocalPos.x * scrollZoom.x +
               lookRightVector * camDefSideLocalPos.z * scrollZoom.y + math::kUp * camDefSideLocalPos.y;
    mainCamera->transform()->SetPosition(pos);
    // The target is relative to the camera, so the view keeps one direction wherever the rig goes,
    // tilted down about 3 degrees for a forward vector of length 1.
    mainCamera->transform()->LookAt(pos + lookForwardVector - 0.05f * math::kUp);
}

void PlayerMovement::AimZoom() {
    if (!mainCamera) return;
    bool aiming = UpdateAiming();
    bool tps = camType == CamType::tps;
    aimingWalkGain = aiming ? 0.2f : 1.0f;
    // Aiming in side view halves the weapon's value, so 40 becomes 20. The view closes a tenth of
    // the gap per frame: from 60 towards 40 it passes 58, then 56.2.
    float fovTarget =
        aiming ? (tps ? currentAimingFOV : currentAimingFOV * 0.5f) : (tps ? thirdPersonFov : 45.0f);
    mainCamera->fieldOfView += (fovTarget - mainCamera->fieldOfView) * 0.1f;
    if (cameraHolder) {
        Transform* h = cameraHolder->transform();
        // Only the holder is moved here, in its parent's space; ThirdPersonCamera then carries the
        // camera after it.
        Vec3 target =
            aiming ? camAimingOffset - currentAimingOffset : (tps ? camDefTPSLocalPos : camDefSideLocalPos);
        h->SetLocalPosition(h->localPosition() + (target - h->localPosition()) * 0.1f);
    }
    // Not switched off again here, so the vignette can fade out as its intensity eases to 0 after
    // aiming.
    if (aiming) vigSettings.enabled = true;
    float vigTarget = aiming ? vignetteAmount : 0.0f;
    vigSettings.intensity += (vigTarget - vigSettings.intensity) * 0.1f;
    if (auto* profile = mainCamera->GetComponent<PostProcessProfile>()) profile->vignette = vigSettings;
}

Routine PlayerMovement::AutoFire() {
    if (zInput && zInput->isAI) co_return;
    // Each path through the loop must wait at least one frame, or the routine would never hand
    // control back.
    for (;;) {
        if (primaryFire) {
            if (zInput) zInput->PrimaryFire(true);
            // These two slots get a pulsed request: on for three frames, off for one, then again
            // while fire is wanted. The other slots have it renewed every frame with no release
            // between.
            if (weaponSlot == 0 || weaponSlot == 2) {
                co_await WaitForEndOfFrame();
                co_await WaitForEndOfFrame();
                co_await WaitForEndOfFrame();
                if (zInput) zInput->PrimaryFire(false);
                co_await WaitForEndOfFrame();
            } else {
                co_await WaitForEndOfFrame();
            }
        } else {
            // The idle path looks again only after two frames, so a new request may wait that long
            // before it is passed on.
            if (zInput) zInput->PrimaryFire(false);
            co_await WaitForEndOfFrame();
            co_await WaitForEndOfFrame();
        }
    }
}

}  // namespace us
