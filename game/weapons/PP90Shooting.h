#pragma once
// The automatic gun: fires while the trigger is held, its wait between shots in real time
// (so a perk's slow motion keeps its rate), reloading itself when the clip runs dry.
#include "engine/core/Core.h"
#include "game/weapons/GunShootingBase.h"

namespace us {

class ParticleSystem;

class PP90Shooting : public GunShootingBase {
public:
    Ref<ParticleSystem> poofSfx;  // muzzle smoke
    float t = 0;
    bool isReloading = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Routine FiringLoop();
    Routine Reload();
    void FireOnce();
    void Smoke(bool on) const;
    RoutineHandle loop_, reload_;
};

}  // namespace us
