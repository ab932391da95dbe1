/*
 * Runs a fuel weapon whose on/off state is the particle system's emission flag. Update sets that
 * flag from the input, and FixedUpdate reads it to burn fuel, raise the sound and leave the
 * last-shot mark for the zombies. A reload press, or a held trigger on an empty tank, starts
 * TankChange, which puts the flame out, waits and refills from the reserve. The HUD is written
 * only for a local owner that is not an AI.
 */
#include "game/weapons/FirethrowerShooting.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/MessageNames.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/ZombiePlayMakerAction.h"

namespace us {

void FirethrowerShooting::Messages(MessageTable& m) {
    m.On(msg::kMsgAmmoPicked, &FirethrowerShooting::MSG_AmmoPicked);
    m.On(msg::kMsgRefreshHUD, &FirethrowerShooting::MSG_RefreshHUD);
}

bool FirethrowerShooting::BelongsToPlayer() const {
    return zInput && zInput->isLocal && !zInput->isAI;
}

bool FirethrowerShooting::FlameOn() const {
    return ps && ps->emission.enabled;
}

void FirethrowerShooting::WriteHud(bool withClipSize) const {
    if (!hud || !BelongsToPlayer()) return;
    hud->i_currentCartridges = cartridges;
    hud->i_currentAmmo = int(currentAmmo);
    if (withClipSize) hud->i_ammoInCartridge = int(ammoInCartidge);
}

void FirethrowerShooting::Awake() {
    GameObject* root = transform()->root()->gameObject();
    zInput = root->GetComponentInChildren<ZPlayerInput>(true);
    pm = root->GetComponent<PlayerMovement>();
    hud = root->GetComponentInChildren<HUDProcessing>(true);
    animatorObj = root->GetComponentInChildren<Animator>(true);
    throwSource = GetComponent<AudioSource>();
    // The sound loops from the start at zero volume; from then on FixedUpdate makes it heard or
    // silent by moving the volume alone.
    if (throwSource) {
        throwSource->clip = ejectionSound;
        throwSource->volume = 0;
        throwSource->loop = true;
        throwSource->Play();
    }
    if (animatorObj) animatorObj->SetBool("IsShoot", false);
    Flame(false);
    // The first tank comes out of the reserve: with the defaults, 2 cartridges become 1 spare and
    // 40 units of fuel in the weapon.
    currentAmmo = ammoInCartidge;
    cartridges -= 1;
    WriteHud(false);
}

void FirethrowerShooting::OnEnable() {
    // A tank change cut short by a weapon switch would leave this flag set, and Update would then
    // keep the flame off for good.
    isReloading = false;
    if (throwSource) throwSource->Play();
    if (BelongsToPlayer()) {
        WriteHud(true);
        if (pm) {
            pm->currentAimingFOV = 60;
            pm->currentAimingOffset = aimingOffset;
            pm->vignetteAmount = 0;
        }
    }
}

void FirethrowerShooting::Flame(bool on) {
    // Returning when nothing changes lets Update call this each frame while the event goes out
    // only when the flame turns on or off.
    if (!ps || ps->emission.enabled == on) return;
    ps->emission.enabled = on;
    if (on && !ps->isPlaying()) ps->Play();
    GameEvents::Emit("flame", {{"on", on}, {"fuel", currentAmmo}});
}

void FirethrowerShooting::Update() {
    // A hold keeps the flame as it was, burning, until it lifts.
    if (GunShootingBase::ShootForbidden()) return;
    if (raycasterBullets && aimTarget) raycasterBullets->transform()->LookAt(aimTarget->transform()->position());
    // The auto-fire routine lets "Fire1" go for a frame in four while the fire request stands
    // (the shotgun's pulse in this slot); the flame follows the request, or it would flicker.
    bool held = zInput && (zInput->GetButton("Fire1") || (!zInput->isAI && pm && pm->primaryFire));
    // A press counts only with a part-used tank and a spare in reserve, so a full tank is not
    // thrown away.
    if (!isReloading && zInput && zInput->GetButtonDown("Reload") && currentAmmo < ammoInCartidge &&
        cartridges > 0) {
        StartRoutine(TankChange());
        return;
    }
    if (!held || isReloading) {
        Flame(false);
    } else if (currentAmmo <= 0) {
        // This also runs with no spare left. The routine then only waits, and a trigger still held
        // starts it again afterwards.
        StartRoutine(TankChange());
    } else {
        Flame(true);
    }
}

void FirethrowerShooting::FixedUpdate() {
    if (FlameOn()) {
        if (throwSource) {
            // Each step closes half the gap to full volume, 0, 0.5, 0.75, while the fade below
            // closes a fifth, 1, 0.8, 0.64. The sound therefore swells quickly and dies away more
            // slowly.
            throwSource->volume += (1 - throwSource->volume) * 0.5f;
            throwSource->pitch = 0.9f + Random::Range(0.0f, 0.2f);
        }
        // A tank of 40 at 0.02 a step lasts about 2000 physics steps. The lower clamp stops the
        // fuel at exactly zero, which Update takes as empty.
        currentAmmo = std::clamp(currentAmmo - kFuelPerStep, 0.0f, 999.0f);
        // The cast cuts off the fraction, so the display falls from 40 to 39 on the first burning
        // step.
        if (hud && BelongsToPlayer()) hud->i_currentAmmo = int(currentAmmo);
        ZombiePlayMakerAction::lastShootPlace = transform()->position();
        ZombiePlayMakerAction::lastShootTime = float(Time::realtimeSinceStartup());
    } else if (throwSource) {
        throwSource->volume += (0 - throwSource->volume) * 0.2f;
    }
}

Routine FirethrowerShooting::TankChange() {
    isReloading = true;
    // Fuel left in the old tank is lost: a reload at 15 goes to 0 and then to 40. Because the tank
    // is already empty during the wait, a change that is cut short has to be started again, with
    // the reserve still whole.
    currentAmmo = 0;
    Flame(false);
    if (animatorObj) animatorObj->SetBool("IsShoot", false);
    if (cartridges > 0) {
        if (animatorObj) animatorObj->SetBool("IsReload", true);
        GameEvents::Emit("reload", {{"weapon", gameObject()->name}, {"phase", "start"}});
        co_await WaitForSeconds(kTankChange);
        // The tank leaves the reserve only now, so a switch during the change loses nothing.
        cartridges -= 1;
        if (animatorObj) animatorObj->SetBool("IsReload", false);
        currentAmmo = ammoInCartidge;
        GameEvents::Emit("reload", {{"weapon", gameObject()->name}, {"phase", "end"}});
        WriteHud(false);
    } else {
        // With no spare, the wait still holds isReloading true, which keeps Update from starting
        // another routine on each frame of a held trigger.
        co_await WaitForSeconds(kTankChange);
    }
    isReloading = false;
}

void FirethrowerShooting::MSG_AmmoPicked() {
    Log::Info("MSG_FirethrowerAmmoPicked");
    // Only the reserve grows; the fuel in the weapon stays as it was, even when empty, until a
    // tank change.
    cartridges += 1;
    WriteHud(false);
}

void FirethrowerShooting::MSG_RefreshHUD() {
    if (hud && BelongsToPlayer()) hud->i_currentCartridges = cartridges;
}

}  // namespace us
