/*
 * Turns a trigger or reload press into one run of Fire, which shoots, refills the clip or clicks
 * empty, then waits. isBusy spans that wait and makes Update drop presses meanwhile, while rules_
 * sets the rays, wait and animation for each gun type.
 */
#include "game/weapons/SingleShotShooting.h"

#include "game/data/Saturating.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/ZPlayerInput.h"

namespace us {

void SingleShotShooting::Start() {
    Init();
    if (hud) hud->i_currentCartridges = SaturatingAdd(cartridges, rules_.clipKey.Get());
}

void SingleShotShooting::Update() {
    if (ShootForbidden() || isBusy || !zInput) return;
    if (zInput->GetButtonDown("Fire1")) {
        firing_ = StartRoutine(Fire(false));
    } else if (zInput->GetButtonDown("Reload") && currentAmmo < ammoInCartidge && cartridges > 0) {
        // The rounds left in the clip go with it.
        firing_ = StartRoutine(Fire(true));
    }
}

// Stopping Fire mid-wait skips its closing lines, so the flag and animation are reset here; a
// leftover isBusy would block every later press.
void SingleShotShooting::OnDisable() {
    StopRoutine(firing_);
    isBusy = false;
    SetReloadAnim(false);
}

Routine SingleShotShooting::Fire(bool reload) {
    isBusy = true;
    if (currentAmmo <= 0 || reload) {
        SetShootAnim(false);
        if (cartridges > 0) {
            PlayReload();
            // Paid before the wait, so an interrupted reload still counts: 3 rounds of 12 with 2
            // cartridges become 12 and 1 at once.
            currentAmmo = ammoInCartidge;
            cartridges -= 1;
            SetReloadAnim(true);
            GameEvents::Emit("reload", {{"weapon", WeaponName()}, {"phase", "start"}});
            co_await WaitForSeconds(reloadTime);
            SetReloadAnim(false);
            GameEvents::Emit("reload", {{"weapon", WeaponName()}, {"phase", "end"}});
            if (BelongsToPlayer()) {
                WriteHud();
                if (rules_.clearsForbidAfterReload) forbidShoot = false;
            }
        } else {
            PlayEmptyClick();
            co_await WaitForSeconds(reloadTime);
        }
    } else {
        PlayShootSound();
        for (int i = 0; i < rules_.raysPerShot; ++i)
            ShootCast();
        MuzzleFlash();
        GameEvents::Emit("shot", {{"weapon", WeaponName()}, {"pellets", rules_.raysPerShot}, {"ammo", currentAmmo}});
        if (rules_.showShootAnim) SetShootAnim(true);
        // Without a zInput the wait falls back to fireRate, even under waitSemiAutoRate.
        co_await WaitForSeconds(rules_.waitSemiAutoRate && zInput ? zInput->semiAutoRate : fireRate);
        SetShootAnim(false);
    }
    isBusy = false;
    SetShootAnim(false);
}

}  // namespace us
