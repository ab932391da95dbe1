/*
 * Fires an automatic gun from one endless routine and refills it from another. OnEnable starts
 * FiringLoop, which calls FireOnce while the trigger is held; a dry clip there, or the reload
 * button in Update, starts Reload. The routines meet in currentAmmo and isReloading, and OnDisable
 * stops both.
 */
#include "game/weapons/PP90Shooting.h"

#include "engine/render/ParticleSystem.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/ZPlayerInput.h"

namespace us {

void PP90Shooting::Awake() {
    Init();
    if (hud) hud->i_currentCartridges = SaturatingAdd(cartridges, prefs::kHmgClip.Get());
}

void PP90Shooting::OnEnable() {
    GunShootingBase::OnEnable();
    isReloading = false;
    loop_ = StartRoutine(FiringLoop());
}

void PP90Shooting::Update() {
    if (ShootForbidden() || isReloading || !zInput) return;
    if (zInput->GetButtonDown("Reload") && currentAmmo < ammoInCartidge && cartridges >= 1)
        reload_ = StartRoutine(Reload());
}

void PP90Shooting::OnDisable() {
    StopRoutine(loop_);
    StopRoutine(reload_);
    // A reload cut short by a switch takes nothing: its clip was not drawn yet.
    isReloading = false;
    SetReloadAnim(false);
    Smoke(false);
}

void PP90Shooting::Smoke(bool on) const {
    if (poofSfx) poofSfx->emission.enabled = on;
}

Routine PP90Shooting::FiringLoop() {
    for (;;) {
        if (ShootForbidden()) {
            co_await WaitForFixedUpdate();
        } else if (zInput && zInput->GetButton("Fire1")) {
            t = ClockValue();
            FireOnce();
            // The shot's own time comes off the wait: with fireRate 0.1 and 0.02 s spent, 0.08 s
            // remain. If nothing remains the loop still yields a frame, or it would spin without
            // end.
            float wait = fireRate - (ClockValue() - t);
            if (wait > 0) co_await WaitForSecondsRealtime(wait);
            else co_await NextFrame();
        } else {
            Smoke(false);
            SetShootAnim(false);
            co_await WaitForFixedUpdate();
        }
    }
}

void PP90Shooting::FireOnce() {
    if (ShootForbidden()) return;
    if (currentAmmo <= 0) {
        Smoke(false);
        SetShootAnim(false);
        // The loop keeps calling here while the trigger is held, so the flag stops a second reload
        // from starting over the first.
        if (!isReloading) reload_ = StartRoutine(Reload());
        return;
    }
    Smoke(true);
    PlayShootSound();
    ShootCast();
    MuzzleFlash();
    GameEvents::Emit("shot", {{"weapon", WeaponName()}, {"pellets", 1}, {"ammo", currentAmmo}});
    SetShootAnim(true);
}

Routine PP90Shooting::Reload() {
    isReloading = true;
    // Emptying the clip first keeps FireOnce from shooting during the reload; rounds left in it
    // are not returned, so 12 of 30 become 0, then 30.
    currentAmmo = 0;
    SetShootAnim(false);
    if (cartridges >= 1) {
        PlayReload();
        SetReloadAnim(true);
        GameEvents::Emit("reload", {{"weapon", WeaponName()}, {"phase", "start"}});
        co_await WaitForSeconds(reloadTime);
        // The clip leaves the reserve only now, so a switch during the reload loses nothing.
        cartridges -= 1;
        SetReloadAnim(false);
        currentAmmo = ammoInCartidge;
        GameEvents::Emit("reload", {{"weapon", WeaponName()}, {"phase", "end"}});
        if (BelongsToPlayer()) {
            WriteHud();
            forbidShoot = false;
        }
    } else {
        // With no clips left the wait still runs under isReloading, so a held trigger clicks about
        // once per reloadTime, not on each pass of the loop.
        PlayEmptyClick();
        co_await WaitForSeconds(reloadTime);
    }
    isReloading = false;
    co_await WaitForFixedUpdate();
}

}  // namespace us
