#pragma once
// The firing routine the single-shot guns share (pistols, shotgun, sniper rifle): a press
// of the trigger fires one shot, or reloads an empty gun, and the gun is busy until its
// wait is over. The types differ only in the rules below.
#include "engine/core/Core.h"
#include "game/data/PrefKeys.h"
#include "game/weapons/GunShootingBase.h"

namespace us {

class SingleShotShooting : public GunShootingBase {
public:
    struct Rules {
        int raysPerShot = 1;
        bool waitSemiAutoRate = false;  // the player's fire-rate toggle, else fireRate
        bool showShootAnim = true;
        bool clearsForbidAfterReload = false;
        prefs::IntKey clipKey{"PISTOL_CLIP", 0};
    };

    bool isBusy = false;

    explicit SingleShotShooting(Rules rules) : rules_(rules) {}

    void Start() override;
    void Update() override;
    void OnDisable() override;

    const Rules& rules() const { return rules_; }

private:
    Routine Fire(bool reload);
    Rules rules_;
    RoutineHandle firing_;
};

}  // namespace us
