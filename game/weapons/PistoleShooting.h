#pragma once
// A pistol: one ray a shot, the wait after it set by the player's fire-rate toggle.
#include "game/weapons/SingleShotShooting.h"

namespace us {

class PistoleShooting : public SingleShotShooting {
public:
    PistoleShooting() : SingleShotShooting({1, true, false, false, prefs::kPistolClip}) {}
};

}  // namespace us
