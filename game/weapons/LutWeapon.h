#pragma once
// A piece of loot lying in the level (a weapon, ammunition, a medical kit or armour) on its
// collider object, under the loot's root; it spins slowly where it lies.
#include <string>

#include "engine/core/Core.h"

namespace us {

class LutWeapon : public Component {
public:
    enum Kind { kWeapon = 0, kAmmo = 1, kMedical = 2, kArmor = 3 };
    static constexpr const char* kTag = "weaponLut";

    std::string weaponName = "none";
    int slot = -1;  // catalogue index, weapon loot only
    int lutType = kWeapon;
    float lutAmount = 25;
    float rotationSpeed = 180;  // degrees per second

    void Update() override;
    static const char* KindName(int lutType);
};

}  // namespace us
