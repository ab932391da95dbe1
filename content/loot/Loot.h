#pragma once
// The loot templates: a weapon of the catalogue ("Lut_" + its name), ammunition
// ("Lut_Ammo"), a medical kit ("Lut_Medical") and armour ("Lut_Armor"), each a small
// shape turning slowly over a trigger the rig's collector touches.
#include <string>

namespace us::content {

inline constexpr const char* kAmmoLoot = "Lut_Ammo";
inline constexpr const char* kMedicalLoot = "Lut_Medical";
inline constexpr const char* kArmorLoot = "Lut_Armor";
std::string WeaponLoot(const std::string& weaponName);

void RegisterLoot();

}  // namespace us::content
