#include "game/zombies/ZombiePlayMakerAction.h"

namespace us {

Vec3 ZombiePlayMakerAction::lastShootPlace{0, 0, 0};
float ZombiePlayMakerAction::lastShootTime = 0;

void ZombiePlayMakerAction::ResetStatics() {
    lastShootPlace = {0, 0, 0};
    lastShootTime = 0;
}

}  // namespace us
