#pragma once
// What one shot ray did: damage handed to the zombie or the rig it hit, or on scenery an
// effect and a sound chosen by the surface's material.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/weapons/MaterialType.h"

namespace us {

class AudioClip;

struct ImpactInfo {
    MaterialTypeEnum MaterialType = MaterialTypeEnum::Dirt;
    std::string ImpactEffect;  // effect template
};

class ImpactHandler : public Component {
public:
    // Entry 7 of `effects` is the fallback.
    static constexpr size_t kFallbackEffect = 7;

    std::vector<ImpactInfo> effects;
    std::string fireBulletEffect, bulletExplosion, bulletBodyExplosion;
    std::vector<std::shared_ptr<AudioClip>> metalImpact, concreteImpact, mudImpact, rockImpact, woodImpact;
    int playerLayer = -1;

    static bool fireBullets;
    static void ResetStatics();

    void Start() override;

    void BulletImpactCaller(Vec3 hitSource, Vec3 hitPoint, GameObject* hitTarget, int weaponType, Vec3 hitNormal,
                            bool isHit);
    void ImpactCreator(GameObject* target, Vec3 position, Vec3 normal);
    // The effect template for a scenery hit; plays the material's sound where it has one.
    std::string GetImpactEffect(GameObject* hitObject, Vec3 position);
    void PlaySound(MaterialTypeEnum material, Vec3 position);

private:
    void Spawn(const std::string& effect, Vec3 position, Vec3 normal, float life) const;
    void Report(const char* material, const char* target, Vec3 point) const;
};

}  // namespace us
