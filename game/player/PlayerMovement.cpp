/*
 * Runs the player's rig once a frame from LateUpdate, where camType picks the third-person or the
 * side path, each moving the body first and the camera second. ReadAxes fills the input fields at
 * the start of a path, and the turning, animator, sprint and aim steps read them from there.
 * Grenade throws and hit reactions run as coroutines across frames and hold isBusy meanwhile,
 * which stops inputMagnitude from being recomputed. Sprinting and falling also set the static
 * GunShootingBase::forbidShoot, shared with the guns.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/GunShootingBase.h"

namespace us {

namespace {

constexpr float kPivotHeight = 1.4f;

// Drops the height so that turns stay upright. Callers compare the result with Vec3(0) before
// making a rotation from it, since a purely vertical vector leaves no heading.
Vec3 Flat(Vec3 v) {
    return math::Normalize({v.x, 0, v.z});
}

}  // namespace

// KickRequest sends these strings in the "kick" event, so renaming one changes what listeners
// receive.
const char* PlayerMovement::CamTypeName(CamType t) {
    switch (t) {
        case CamType::fps:
            return "fps";
        case CamType::tps:
            return "tps";
        case CamType::side:
            return "side";
        case CamType::melee:
            return "melee";
    }
    return "";
}

// The animated object is what moves and turns, not necessarily the object holding this component;
// without an animatorObj the two are the same.
Transform* PlayerMovement::Body() const {
    return animatorObj ? animatorObj->transform() : transform();
}

bool PlayerMovement::IsOwnCollider(const Transform* t) const {
    return t && (t == transform() || t->IsChildOf(*transform()));
}

// Takes the first hit outside the rig without comparing distances, so getting the nearest one
// rests on the order RaycastAll returns. `hit` is left untouched when the answer is false.
bool PlayerMovement::CastPastSelf(Vec3 origin, Vec3 dir, float maxDistance, int mask, RaycastHit& hit) const {
    for (RaycastHit& h :
         Physics::RaycastAll(origin, dir, maxDistance, mask, QueryTriggerInteraction::Ignore)) {
        if (IsOwnCollider(h.transform())) continue;
        hit = h;
        return true;
    }
    return false;
}

// The order matters: settings are read before the camera is placed from them, and zInput is found
// before the tests of isAI.
void PlayerMovement::Start() {
    sensitivityX = prefs::kSensX.Get();
    sensitivityY = prefs::kSensY.Get();
    invertY = prefs::kInvertY.Get();
    aimToggle = prefs::kAimToggle.Get() != 0;
    thirdPersonFov = std::clamp(prefs::kThirdPersonFov.Get(), kMinFov, kMaxFov);
    // Negative because the camera rests behind the pivot: a stored 8 is clamped to 6 and becomes z
    // = -6.
    camDefTPSLocalPos.z = -std::clamp(prefs::kCameraDistance.Get(), kMinCameraDistance, kMaxCameraDistance);

    zInput = GetComponent<ZPlayerInput>();
    hud = GetComponentInChildren<HUDProcessing>(true);
    // The stored camera distance from the first frame, not glided to from the built one.
    if (cameraHolder && !(zInput && zInput->isAI))
        cameraHolder->transform()->SetLocalPosition(camDefTPSLocalPos);
    rotationX = 0;
    mainCamera = Camera::main();
    if (animatorObj) anim = animatorObj->GetComponent<Animator>();

    if (gimbalPivot) gimbalPivot->transform()->SetPosition(Body()->position() + Vec3(0, kPivotHeight, 0));
    if (anim) anim->SetLayerWeight(1, 1);
    if (mainCamera)
        if (auto* profile = mainCamera->GetComponent<PostProcessProfile>()) vigSettings = profile->vignette;
    // A quarter turn about the up axis: forward (0, 0, 1) gives right (1, 0, 0).
    lookRightVector = math::AngleAxis(90, math::kUp) * lookForwardVector;
    bool ai = zInput && zInput->isAI;
    if (ai)
        for (auto& o : multiplayerTurnOffObj)
            if (o) o->SetActive(false);
    StartRoutine(AutoFire());

    // An edited store may hold any count.
    grenadeCount =
        SaturatingAdd(prefs::kGrenade.Get(), prefs::kTotalFrags.Get() / 500, prefs::kGrenadesBought.Get(), 3);
    // The HUD holds its own copy of the count, so whatever changes grenadeCount has to write it
    // there too, as GrenadeRoutine does.
    if (hud) hud->i_currentGrenades = grenadeCount;

    if (crosshair) crosshair->SetActive(false);
    // XOR flips these bits rather than clearing them. With lm at its default of all ones the three
    // layers drop out; a layer already absent from lm would be added instead.
    lmAnticlip = lm ^ LayerMask::GetMask({"Water", "Player", "Enemy"});

    // The side set-up, which the switch below turns into third person.
    mousePos = {float(Screen::width / 2), float(Screen::height / 2)};
    if (zInput) {
        bool phone = Application::platform == RuntimePlatform::Android ||
                     Application::platform == RuntimePlatform::IPhonePlayer;
        zInput->isTouch = phone && !Application::isEditor;
    }
    SwitchCamera();

    if (mainCamera && gimbalPivot) {
        Vec3 p = gimbalPivot->transform()->position();
        mainCamera->transform()->SetPosition(p + Vec3(1.3f * scrollZoom.y, 0.3f, -4 * scrollZoom.x));
    }
    if (cameraHolder) camHolderAnticlipped = cameraHolder->transform()->position();
}

// Locomotion runs first because it moves the gimbal pivot onto the body, so the camera step works
// from this frame's pivot. In the fps and melee modes nothing runs, not even the reading of input.
void PlayerMovement::LateUpdate() {
    switch (camType) {
        case CamType::tps:
            ThirdPersonLocomotion();
            ThirdPersonCamera();
            break;
        case CamType::side:
            SideLocomotion();
            SideCamera();
            break;
        default:
            break;
    }
}

void PlayerMovement::ReadAxes() {
    LookAngles();
    // The camera key is a device's, so a modal panel or death keeps it.
    bool cameraKey = false;
    if (zInput && zInput->HearsDevices()) {
        cameraKey = Input::GetKeyDown(KeyCode::PageUp);
        if (InputSystem* in = InputSystem::Current())
            cameraKey = cameraKey || in->Button("Camera", InputSystem::Edge::Down).value_or(false);
    }
    // LateUpdate has already chosen its case by now, so a switch made here leaves the rest of this
    // frame on the old mode's steps.
    if (cameraKey) SwitchCamera();
    if (zInput && zInput->GetButtonDown("Melee")) KickRequest();

    float h = zInput ? zInput->GetAxis("Horizontal") : 0;
    float v = zInput ? zInput->GetAxis("Vertical") : 0;
    // Only the positive side has an adjustable limit: a horizontalClamp of 0 still allows movement
    // towards -1. It must not go below -1, as std::clamp needs its bounds in order.
    horizontal = std::clamp(h, -1.0f, horizontalClamp);
    // Keys, stick and the sprint zone add up; past full deflection means nothing more.
    vertical = std::clamp(v, -1.0f, 1.0f);
    scroll = zInput ? zInput->GetAxis("Mouse ScrollWheel") : 0;
    // Normalizing discards how far the stick is pushed: (0.3, 0, 0) becomes (1, 0, 0). The 0.5
    // tests on inputMagnitude thus tell moving from standing, not walking from running.
    inputPlane = math::Normalize({horizontal, 0, vertical});
}

void PlayerMovement::AimAngles() {
    Vec3 fwd = Body()->forward();
    float lengths = glm::length(lookFwdXZ) * glm::length(fwd);
    // A zero-length vector has no angle, so the tiny limit yields 0 instead of a division by
    // nothing.
    HorAimAngle = lengths < 1e-15f ? 0 : math::Angle(lookFwdXZ, fwd);
    // The angle itself is unsigned; the dot product adds the side. With the body facing +z and the
    // look along -x, 90 becomes -90.
    if (glm::dot(lookFwdXZ, Body()->right()) < 0) HorAimAngle = -HorAimAngle;
    // The height of a unit vector is the sine of its pitch, so y = 0.5 gives 30 degrees.
    VerAimAngle = math::Asin(lookFwd.y) * math::kRad2Deg;
}

void PlayerMovement::ThirdPersonLocomotion() {
    ReadAxes();
    AimAngles();
    float dt = Time::deltaTime();
    if (anim) {
        anim->SetFloat("HorAimAngle", HorAimAngle, 0.15f, dt);
        anim->SetFloat("HorAimAngleFake", HorAimAngle, 0.15f, dt);
        anim->SetFloat("VerAimAngle", VerAimAngle, 0.05f, dt);
    }
    if (gimbalPivot) {
        gimbalPivot->transform()->SetPosition(Body()->position() + Vec3(0, kPivotHeight, 0));
        gimbalPivot->transform()->SetLocalRotation(LookRotation());
    }
    // While a throw or a hit reaction runs, the value that coroutine set stays in place.
    if (!isBusy) inputMagnitude = glm::length(inputPlane);
    // With x first, 0 is forward and 90 is right. Left goes from -90 to 270 and back to -90, so
    // the two steps change only an exact -180, which ends as 180.
    float heading = std::atan2(inputPlane.x, inputPlane.z) * math::kRad2Deg;
    if (heading < 0) heading += 360;
    moveStartAngle = heading > 180 ? heading - 360 : heading;
    if (anim) {
        anim->SetFloat("Horizontal", aimingWalkGain * horizontal, 0.15f, dt);
        anim->SetFloat("Vertical", aimingWalkGain * vertical, 0.15f, dt);
        anim->SetFloat("InputAngle", moveStartAngle, 0.15f, dt);
        anim->SetFloat("InputMagnitude", inputMagnitude);
        anim->SetFloat("WalkStartAngle", moveStartAngle);
    }
    if (inputMagnitude < 0.5f) {
        if (anim) anim->SetBool("IsStopRU", true);
    } else {
        if (anim) anim->SetBool("IsStopRU", false);
        // The body turns to the camera's heading whichever way the keys push; strafing and backing
        // up are left to the animator's floats. Each frame covers about a tenth of the remaining
        // turn.
        Vec3 facing = cameraHolder ? Flat(cameraHolder->transform()->forward()) : Vec3(0);
        if (facing != Vec3(0))
            Body()->SetRotation(math::Nlerp(Body()->rotation(), math::LookRotation(facing, math::kUp), 0.1f));
        // Written only while moving, so after a stop it still holds the last heading walked.
        if (anim) anim->SetFloat("WalkStopAngle", moveStartAngle);
    }
    // Runs before GroundCheck, so it sees the falling flag of the previous frame; a fall found
    // below then ends the sprint in this same frame.
    Sprint();
    if (zInput && zInput->GetButtonDown("Fire3")) GrenadeRequest();
    GroundCheck();
    if (!(zInput && zInput->isAI)) AimZoom();
}

void PlayerMovement::SideLocomotion() {
    float d = Body()->localPosition().z;
    ReadAxes();
    bool ai = zInput && zInput->isAI;
    if (ai) {
        HorAimAngle = VerAimAngle = 0;
    } else {
        AimAngles();
    }
    // A pull back towards local z = 0, active only during sideways movement. At d = 0.7 with
    // horizontal 0.5, r is -0.7 and then -0.35, added to the "Vertical" float below. Offsets under
    // 0.5 are ignored.
    float r = std::clamp(-d, -1.0f, 1.0f);
    if (std::fabs(r) < 0.5f) r = 0;
    r = std::fabs(horizontal) < 0.2f ? 0 : r * std::fabs(horizontal);
    // Beyond 3 units from the centre line, only input leading back is kept: at d = 3.5 a vertical
    // of 1 becomes 0, while -1 passes.
    if (d > 3) vertical = std::clamp(vertical, -1.0f, 0.0f);
    if (d < -3) vertical = std::clamp(vertical, 0.0f, 1.0f);
    if (d > 3 || d < -3) inputPlane.z = vertical;
    // Replacing z may have changed the length, so the vector is normalized again before its length
    // becomes inputMagnitude.
    inputPlane = math::Normalize(inputPlane);

    float dt = Time::deltaTime();
    if (anim) {
        anim->SetFloat("HorAimAngle", HorAimAngle, 0.15f, dt);
        anim->SetFloat("VerAimAngle", VerAimAngle, 0.05f, dt);
    }
    if (gimbalPivot) gimbalPivot->transform()->SetPosition(Body()->position() + Vec3(0, kPivotHeight, 0));
    if (!isBusy) inputMagnitude = glm::length(inputPlane);
    if (inputMagnitude > 0.1f)
        Body()->SetRotation(math::Nlerp(Body()->rotation(), math::LookRotation(lookForwardVector, math::kUp),
                                        inputMagnitude * 0.1f));
    float heading = std::atan2(inputPlane.x, inputPlane.z) * math::kRad2Deg;
    if (heading < 0) heading += 360;
    moveStartAngle = heading > 180 ? heading - 360 : heading;
    if (anim) {
        anim->SetFloat("Horizontal", aimingWalkGain * horizontal, 0.15f, dt);
        anim->SetFloat("Vertical", r + aimingWalkGain * vertical, 0.15f, dt);
        anim->SetFloat("InputAngle", moveStartAngle, 0.15f, dt);
        anim->SetFloat("InputMagnitude", inputMagnitude);
        anim->SetBool("IsStopRU", inputMagnitude < 0.5f);
        if (inputMagnitude >= 0.5f) {
            anim->SetFloat("WalkStopAngle", moveStartAngle);
            anim->SetFloat("WalkStartAngle", moveStartAngle);
        }
    }
    Sprint();
    if (zInput && zInput->GetButtonDown("Fire3")) GrenadeRequest();
    GroundCheck();
    if (!ai) AimZoom();
}

void PlayerMovement::Sprint() {
    if (isFallingTrig || !zInput) return;
    // A held sprint button starts the sprint once the rig moves, so Shift before W sprints.
    // A press arms the sprint until the button is let go or a fall begins, so Shift held
    // before W sprints as soon as the rig moves.
    if (zInput->GetButtonDown("Sprint")) sprintArmed = true;
    // The sprinting flag makes this a one-time start; without it the crossfade would restart every
    // frame the button is held.
    if (sprintArmed && inputMagnitude > 0.5f && !sprinting) {
        if (anim) {
            // Letting go of the button sets SprintEnd even when no sprint was running, so a
            // leftover trigger is removed before the loop begins.
            anim->ResetTrigger("SprintEnd");
            anim->CrossFadeInFixedTime("SprintLoop", 0.3f);
        }
        GunShootingBase::forbidShoot = true;
        sprinting = true;
        GameEvents::Emit("sprint", {{"on", true}});
    }
    // Stopping does not disarm: with the button still down, the sprint resumes on the next
    // movement. A busy rig is no stop either, as its inputMagnitude is held at 0 by the
    // coroutines.
    bool stopped = sprinting && inputMagnitude <= 0.5f && !isBusy;
    bool released = zInput->GetButtonUp("Sprint");
    if (released) sprintArmed = false;
    if (released || stopped) {
        if (anim) anim->SetTrigger("SprintEnd");
        // The guns stay held while the button is: stopping with it down is no release.
        if (released) GunShootingBase::forbidShoot = false;
        if (sprinting) GameEvents::Emit("sprint", {{"on", false}});
        sprinting = false;
    }
}

// The sphere's centre is 0.1 above the body's origin with radius 0.5, so it finds ground down to
// 0.4 below it. The rig's own colliders are skipped, or it would stand on itself. Computer-driven
// rigs leave early and never enter the falling state here.
void PlayerMovement::GroundCheck() {
    if (zInput && zInput->isAI) return;
    Vec3 centre = Body()->position() + Vec3(0, 0.1f, 0);
    bool ground = false;
    for (Collider* c : Physics::OverlapSphere(centre, 0.5f, lm, QueryTriggerInteraction::Ignore))
        if (c && !IsOwnCollider(c->transform())) {
            ground = true;
            break;
        }
    if (ground) {
        if (anim) anim->SetBool("IsFalling", false);
        isFallingTrig = false;
    } else if (!isFallingTrig) {
        Log::Info("falling");
        if (anim) {
            anim->SetBool("IsFalling", true);
            anim->CrossFadeInFixedTime("Rifle_FallingLoop", 0.2f);
            anim->ResetTrigger("SprintEnd");
        }
        isFallingTrig = true;
        // Sprint returns early during a fall and would miss the button's release, so the guns are
        // freed here.
        GunShootingBase::forbidShoot = false;
        if (sprinting) GameEvents::Emit("sprint", {{"on", false}});
        sprinting = false;
        sprintArmed = false;
        Vec3 p = Body()->position();
        GameEvents::Emit("fall", {{"x", p.x}, {"y", p.y}, {"z", p.z}});
    }
}

void PlayerMovement::IKStep(int layerIndex) {
    if (!anim) return;
    // The layer count is checked first because layer 3 is read by index and an animator may have
    // fewer.
    bool reloading = anim->layerCount() > 3 && anim->GetCurrentAnimatorStateInfo(3).shortNameHash ==
                                                   Animator::StringToHash("Rifle_Reload_2");
    bool dead = zInput && zInput->isDead;
    if (reloading || !LHandIK_Weapon || isBusy || dead) {
        // Starting again from 0 lets the hand ease back onto the weapon afterwards instead of
        // snapping to it.
        blendIK = 0;
        return;
    }
    // The body's animator may make one pass per layer; advancing the blend on layer 0 alone keeps
    // its speed independent of their number.
    if (layerIndex != 0) return;
    // Closes a share of the remaining gap: at 60 frames a second that is 1/12, so 0 goes to about
    // 0.083 and then 0.16. The clamp prevents overshoot in frames longer than 0.2 seconds.
    blendIK += (1 - blendIK) * math::Clamp01(Time::deltaTime() * 5);
    anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, blendIK);
    anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, blendIK);
    anim->SetIKPosition(AvatarIKGoal::LeftHand, LHandIK_Weapon->transform()->position());
    anim->SetIKRotation(AvatarIKGoal::LeftHand, LHandIK_Weapon->transform()->rotation());
}

// Grenade throw, kick and hit reactions.

void PlayerMovement::GrenadeRequest() {
    // The count is checked here and lowered as soon as the routine begins, and isBusy turns away a
    // second throw in between.
    if (isBusy || grenadeCount <= 0) return;
    StartRoutine(GrenadeRoutine());
}

Routine PlayerMovement::GrenadeRoutine() {
    isBusy = true;
    grenadeCount -= 1;
    if (hud) hud->i_currentGrenades = grenadeCount;
    float w = 1;
    do {
        w -= 0.1f;
        co_await WaitForSeconds(0.01);
        if (anim) anim->SetLayerWeight(1, w);
    } while (w > 0.1f);
    // The fade loop ends with w near 0.1, so the last step to exactly 0 is made here.
    if (anim) anim->SetLayerWeight(1, 0);

    inputMagnitude = 0;
    // The target is fixed as the throw animation starts, while the spawn point is read 0.6 seconds
    // later, so aiming elsewhere in between does not bend the throw.
    Vec3 throwPoint = aimTarget ? aimTarget->transform()->position() : Body()->position() + Body()->forward();
    if (anim) anim->SetBool("IsGrenade", true);
    co_await WaitForSeconds(0.6);

    if (anim) anim->SetBool("IsGrenade", false);
    Vec3 from = grenadeSpawnPoint ? grenadeSpawnPoint->transform()->position() : Body()->position();
    // With no template name nothing is spawned, yet the grenade stays spent and the event is still
    // sent.
    if (GameObject* g = grenade.empty() ? nullptr : Resources::Instantiate(grenade, from, math::Identity())) {
        g->transform()->LookAt(throwPoint, math::kUp);
        if (auto* rb = g->GetComponent<Rigidbody>())
            rb->AddForce(15.0f * math::Normalize(throwPoint - from), ForceMode::Impulse);
    }
    GameEvents::Emit("grenade_thrown",
                     {{"left", grenadeCount}, {"x", throwPoint.x}, {"y", throwPoint.y}, {"z", throwPoint.z}});
    co_await WaitForSeconds(0.5);

    w = 0;
    do {
        w += 0.1f;
        co_await WaitForSeconds(0.01);
        // A rig that died meanwhile keeps its upper body limp.
        if (anim && !(zInput && zInput->isDead)) anim->SetLayerWeight(1, w);
    } while (w < 1);
    // Repeated steps of 0.1 may not land exactly on 1, so the weight is set outright.
    if (anim && !(zInput && zInput->isDead)) anim->SetLayerWeight(1, 1);
    isBusy = false;
}

void PlayerMovement::KickRequest() {
    if (camType == CamType::side && aimTarget) {
        Vec3 at = aimTarget->transform()->position();
        Vec3 d = Flat(at - Body()->position());
        // The side mode turns the body to the target at once, since a kick there goes where the
        // aim is, not along the walking direction.
        if (d != Vec3(0)) Body()->SetRotation(math::LookRotation(d, math::kUp));
        rotationX = 0;
    }
    if (anim) anim->SetTrigger("IsMelee");
    GameEvents::Emit("kick", {{"mode", CamTypeName(camType)}});
}

void PlayerMovement::HitReaction(Ref<GameObject> source) {
    StartRoutine(HitRoutine(std::move(source)));
}

// `source` is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the wait.
Routine PlayerMovement::HitRoutine(Ref<GameObject> source) {
    inputMagnitude = 0;
    isBusy = true;
    if (anim) {
        // Clears the throw's flag so that the hit animation does not compete with it.
        anim->SetBool("IsGrenade", false);
        anim->SetBool("IsHit1", true);
    }
    GameEvents::Emit("hit_reaction", {{"variant", anim ? int(anim->GetFloat("HitVariant")) : 0}});
    co_await WaitForSeconds(0.5);
    if (anim) anim->SetBool("IsHit1", false);
    isBusy = false;
    // Tested after the wait, as the source may be gone half a second later; the rig then keeps its
    // heading.
    if (source) {
        Vec3 d = Flat(source->transform()->position() - Body()->position());
        if (d != Vec3(0)) Body()->SetRotation(math::LookRotation(d, math::kUp));
    }
}

}  // namespace us
