#pragma once
// The four zombie templates the spawners load ("ZMan_mult_mob" and its fellows): skinned
// humanoids of sixteen jointed body parts, differing in build, clothes and health.
namespace us::content {

void RegisterZombieTemplates();

}  // namespace us::content
