/*
 * Turns the loot about the vertical axis in step with frame time, and names loot kinds, with
 * "unknown" for other values.
 */
#include "game/weapons/LutWeapon.h"

namespace us {

void LutWeapon::Update() {
    transform()->Rotate(math::kUp * (rotationSpeed * Time::deltaTime()));
}

const char* LutWeapon::KindName(int lutType) {
    switch (lutType) {
        case kWeapon: return "weapon";
        case kAmmo: return "ammo";
        case kMedical: return "medical";
        case kArmor: return "armor";
        default: return "unknown";
    }
}

}  // namespace us
