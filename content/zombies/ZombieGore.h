#pragma once
// What a zombie's damage is made of: the loose limb pieces and gut pieces hidden on its bones
// until a limb comes off or the belly tears, and the blood effects it sprays.
#include <array>
#include <memory>
#include <vector>

#include "engine/animation/Avatar.h"
#include "engine/core/Core.h"

namespace us {
class Material;
class ZombieManager;
}  // namespace us

namespace us::content {

struct GoreLook {
    float width = 1;  // the kind's width of limbs
    std::shared_ptr<Material> shirt, trousers, skin, shoe, wound, guts;
};

// Adds the six loose limb pieces and the gut pieces to a zombie's bones (hidden) and gives
// the zombie its blood effects.
void AddGorePieces(ZombieManager& zm, const std::array<Transform*, Avatar::kBoneCount>& bones,
                   const GoreLook& look);

// The blood effect templates, by the zombie's effect positions (3 and 7 are empty).
std::vector<Prefab> BloodEffects();
void RegisterBloodEffects();

}  // namespace us::content
