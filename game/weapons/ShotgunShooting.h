#pragma once
// The shotgun: fourteen pellets a shot, each with its own spread.
#include "game/weapons/SingleShotShooting.h"

namespace us {

class ShotgunShooting : public SingleShotShooting {
public:
    static constexpr int kPellets = 14;
    ShotgunShooting() : SingleShotShooting({kPellets, false, true, true, prefs::kSmgClip}) {}
};

}  // namespace us
