#pragma once
// The shooting core every gun type builds on: ammunition and clips, the aiming look handed
// to the player controller, the single shot ray with its spread, shot and reload sounds, the
// pickups credited to a gun not held, and a per-gun millisecond clock. The derived types
// decide when to fire and how to reload.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TickThread.h"
#include "engine/physics/RaycastHit.h"

namespace us {

class Animator;
class AudioClip;
class AudioSource;
class HUDProcessing;
class ImpactHandler;
class PlayerMovement;
class ZPlayerInput;

class GunShootingBase : public Component {
public:
    static constexpr float kMaxShotDistance = 300;

    // Designer values.
    int weaponSlot = 0;
    float fireRate = 0.1f;
    float reloadTime = 1.5f;
    std::string muzzleFlash;  // effect template
    int cartridges = 20;
    int defaultCartdidges = 3;
    int ammoInCartidge = 30;
    int pickCartridges = 1;
    float aimingFOV = 40;
    Vec3 aimingOffset{0, 0, 0};
    float aimingVignette = 0.2f;
    Ref<GameObject> raycasterBullets;
    Ref<GameObject> aimTarget;
    int lmask = ~0;
    int weaponType = 10;
    float weaponPrecision = 0;
    std::string isShootAnim = "IsShoot";
    float pistolNumber = 0;
    std::vector<std::shared_ptr<AudioClip>> shootSounds;
    std::shared_ptr<AudioClip> reloadLong;
    std::shared_ptr<AudioClip> reloadShot;
    std::shared_ptr<AudioClip> emptyClick;  // a dry trigger

    // Run-time state.
    int currentAmmo = 0;
    std::vector<Ref<AudioSource>> shootSource;
    int shootNum = 0;
    Ref<ImpactHandler> ih;
    Ref<Animator> animatorObj;
    Ref<ZPlayerInput> zInput;
    Ref<PlayerMovement> pm;
    Ref<HUDProcessing> hud;
    bool isNotInit = true;
    RaycastHit rHit;

    // While true no gun and no flamethrower fires. Written by actions that hold the trigger
    // back for a moment (sprint, a blow, a reload's end).
    static bool forbidShoot;
    // Open windows that forbid shooting, one bit each; kept apart from forbidShoot so an
    // action ending cannot let the player fire through an open window (on desktop a click on
    // a slider is a left click).
    enum ModalHold : unsigned { kSettingsHold = 1u, kPerkPanelHold = 2u, kPanelHold = 4u };
    static unsigned modalHolds;
    static void SetModalHold(ModalHold hold, bool on) { modalHolds = on ? modalHolds | hold : modalHolds & ~hold; }
    // Redrawn in [0.4, 2.0] at each shot ray; a dying zombie drops loot when it is at least 1.
    static float lutPossibility;
    static float lastLutTime;  // real seconds of the last loot drop
    // Per slot, ammunition pickups not yet credited to a gun of that slot.
    static int ammoPicked[3];
    static void ResetStatics();
    // Whether any writer holds the guns back.
    static bool ShootForbidden() { return forbidShoot || modalHolds != 0; }

    static void Messages(MessageTable& m);
    void OnEnable() override;
    void OnDestroy() override;

    void Init();
    void ShootCast();
    void PlayShootSound();
    void PlayReload();
    void PlayEmptyClick();
    void MSG_AmmoPicked();
    void MSG_RefreshHUD();
    static void GetLutPossibility();

    // The player's own gun: only then is the HUD written and a bullet spent.
    bool BelongsToPlayer() const;
    // The clock thread's value, seconds: the 1 ms ticks since the gun was initialised.
    float ClockValue() const { return float(tickCounter_->load(std::memory_order_relaxed)) / 1000.0f; }
    bool ClockRunning() const { return clock_ != nullptr; }
    // Catalogue-free name of the gun for events: its object's name.
    const std::string& WeaponName() const;
    void WriteHud() const;
    void SetShootAnim(bool on) const;
    void SetReloadAnim(bool on) const;
    // The muzzle flash at the muzzle, facing back along it, cleared after 2 s.
    void MuzzleFlash() const;

private:
    // Shared with the clock thread, which may outlive nothing: it is stopped on destroy.
    std::shared_ptr<std::atomic<int32_t>> tickCounter_ = std::make_shared<std::atomic<int32_t>>(0);
    std::unique_ptr<TickThread> clock_;
    bool NearestPastSelf(Vec3 origin, Vec3 dir, RaycastHit& hit) const;
};

}  // namespace us
