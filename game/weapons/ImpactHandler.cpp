/*
 * Turns the result of one shot ray into effects, events and damage. BulletImpactCaller sorts the
 * target in a fixed order: the enemy tag first, then the player layer, and anything else is
 * scenery. Enemies and rigs are handed to the component on their root object, which decides the
 * damage. Scenery goes through ImpactCreator, where looking up the material's effect also sends
 * the event and plays the sound.
 */
#include "game/weapons/ImpactHandler.h"

#include "engine/audio/AudioSource.h"
#include "game/level/GameEvents.h"
#include "game/player/AttackHandler.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"

namespace us {

bool ImpactHandler::fireBullets = false;

void ImpactHandler::ResetStatics() {
    fireBullets = false;
}

void ImpactHandler::Start() {
    // Clears the shared mark that the guns write, so zombies do not act on a shot fired before
    // this handler started.
    ZombiePlayMakerAction::lastShootPlace = {0, 0, 0};
    ZombiePlayMakerAction::lastShootTime = 0;
    // Until this runs the layer is -1, which matches no object, and a hit on a rig would be
    // treated as scenery.
    playerLayer = LayerMask::NameToLayer("Player");
}

void ImpactHandler::Spawn(const std::string& effect, Vec3 position, Vec3 normal, float life) const {
    if (effect.empty()) return;
    // A zero normal gives no direction to turn the effect towards, so up takes its place.
    Vec3 n = glm::length(normal) > 0 ? normal : math::kUp;
    if (GameObject* fx = Resources::Instantiate(effect, position, math::LookRotation(n, math::kUp)))
        Destroy(fx, life);
}

void ImpactHandler::Report(const char* material, const char* target, Vec3 point) const {
    GameEvents::Emit("impact", {{"material", material},
                                {"target", target},
                                {"point", {point.x, point.y, point.z}}});
}

void ImpactHandler::BulletImpactCaller(Vec3 hitSource, Vec3 hitPoint, GameObject* hitTarget, int weaponType,
                                       Vec3 hitNormal, bool isHit) {
    if (!isHit || !hitTarget) return;
    // This comes before the sorting, so the fire effect is added on zombies, rigs and scenery
    // alike.
    if (fireBullets) Spawn(fireBulletEffect, hitPoint, hitNormal, 4);
    GameObject* root = hitTarget->transform()->root()->gameObject();
    // The tag is read from the part that was hit, but the ZombieManager is looked up on its root.
    // The branch returns even without a manager, so an enemy never gets a scenery effect.
    if (hitTarget->CompareTag("Enemy")) {
        Spawn(bulletBodyExplosion, hitPoint, hitNormal, 3);
        Report("flesh", "zombie", hitPoint);
        if (auto* zm = root->GetComponent<ZombieManager>())
            zm->BulletImpact(hitSource, hitPoint, hitTarget, weaponType, hitNormal);
        return;
    }
    if (hitTarget->layer == playerLayer) {
        // A rig without an AttackHandler takes the shot silently: no event, no damage and no
        // scenery effect.
        if (auto* ah = root->GetComponent<AttackHandler>()) {
            Report("flesh", "rig", hitPoint);
            ah->BulletImpact(hitSource, hitPoint, hitTarget, weaponType, hitNormal);
        }
        return;
    }
    ImpactCreator(hitTarget, hitPoint, hitNormal);
}

void ImpactHandler::ImpactCreator(GameObject* target, Vec3 position, Vec3 normal) {
    Spawn(bulletExplosion, position, normal, 3);
    // Two effects overlap here, a general one for 3 s and the material's own for 4 s.
    // GetImpactEffect must be called once per hit, since each call also reports and plays a sound.
    Spawn(GetImpactEffect(target, position), position, normal, 4);
}

std::string ImpactHandler::GetImpactEffect(GameObject* hitObject, Vec3 position) {
    // The fallback needs at least eight entries in effects. With fewer it is an empty name, which
    // Spawn ignores.
    auto fallback = [&] { return effects.size() > kFallbackEffect ? effects[kFallbackEffect].ImpactEffect : ""; };
    auto* mt = hitObject ? hitObject->GetComponent<MaterialType>() : nullptr;
    if (!mt) {
        // A surface without a MaterialType sounds like dirt but is reported as "none", so the
        // event tells it apart from real dirt.
        PlaySound(MaterialTypeEnum::Dirt, position);
        Report("none", "scenery", position);
        return fallback();
    }
    Report(MaterialName(mt->TypeOfMaterial), "scenery", position);
    // The first matching entry wins, so a second one for the same material is never used. A
    // material missing from the list gets the fallback effect and no sound.
    for (const ImpactInfo& info : effects)
        if (info.MaterialType == mt->TypeOfMaterial) {
            PlaySound(mt->TypeOfMaterial, position);
            return info.ImpactEffect;
        }
    return fallback();
}

void ImpactHandler::PlaySound(MaterialTypeEnum material, Vec3 position) {
    // Materials without a case below, dirt among them, use the mud sounds. A material whose own
    // list is empty stays silent and does not fall back to mud.
    const std::vector<std::shared_ptr<AudioClip>>* list = &mudImpact;
    switch (material) {
        case MaterialTypeEnum::Metall: list = &metalImpact; break;
        case MaterialTypeEnum::Rock: list = &rockImpact; break;
        case MaterialTypeEnum::Wood: list = &woodImpact; break;
        case MaterialTypeEnum::Brick:
        case MaterialTypeEnum::Concrete: list = &concreteImpact; break;
        default: break;
    }
    if (list->empty()) return;
    AudioSource::PlayClipAtPoint((*list)[size_t(Random::Range(0, int(list->size())))], position);
}

}  // namespace us
