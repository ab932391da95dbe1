#pragma once
// The sniper rifle: one ray a shot and a long wait after it.
#include "game/weapons/SingleShotShooting.h"

namespace us {

class SniperShooting : public SingleShotShooting {
public:
    SniperShooting() : SingleShotShooting({1, false, true, false, prefs::kSniperClip}) {}
};

}  // namespace us
