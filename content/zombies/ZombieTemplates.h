#pragma once
// The four zombie templates the spawners load ("ZMan_mult_mob" and its fellows): skinned
// humanoids of sixteen jointed body parts, differing in build, clothes and health.
namespace us::content {

inline constexpr const char* kZombieTemplates[] = {"ZMan_mult_mob", "ZFat_mult_mob", "ZSoldier_mult_mob",
                                                   "ZWoman_mult_mob"};

void RegisterZombieTemplates();

}  // namespace us::content
