#include "game/weapons/GunShootingBase.h"

namespace us {

bool GunShootingBase::forbidShoot = false;

}  // namespace us
