#pragma once
// The flamethrower: while the trigger is held its flame particles fly and burn fuel each
// physics step; the flame itself does no damage, the body parts it touches report the
// burn. It stands apart from the gun core: no rays, no clips of bullets, a tank of fuel.
#include <memory>

#include "engine/core/Core.h"

namespace us {

class Animator;
class AudioClip;
class AudioSource;
class HUDProcessing;
class ParticleSystem;
class PlayerMovement;
class ZPlayerInput;

class FirethrowerShooting : public Component {
public:
    static constexpr float kFuelPerStep = 0.02f;
    static constexpr float kTankChange = 2.0f;

    Ref<GameObject> raycasterBullets;
    Ref<GameObject> aimTarget;
    Vec3 aimingOffset{0, 0, 0};
    Ref<ParticleSystem> ps;
    int cartridges = 2;
    int defaultCartdidges = 2;
    float ammoInCartidge = 40;
    float currentAmmo = 0;
    std::shared_ptr<AudioClip> ejectionSound;
    Ref<AudioSource> throwSource;
    bool isReloading = false;
    Ref<Animator> animatorObj;
    Ref<ZPlayerInput> zInput;
    Ref<PlayerMovement> pm;
    Ref<HUDProcessing> hud;

    static void Messages(MessageTable& m);
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    void MSG_AmmoPicked();
    void MSG_RefreshHUD();

    bool FlameOn() const;
    bool BelongsToPlayer() const;

private:
    void Flame(bool on);
    void WriteHud(bool withClipSize) const;
    Routine TankChange();
};

}  // namespace us
