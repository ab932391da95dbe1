#include "content/levels/ZoneProps.h"

#include <memory>
#include <string>

#include "content/loot/Loot.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/WeaponsClass.h"
#include "game/weapons/MaterialType.h"

namespace us::content {

namespace {

// The zone limits are volumes the rig's collector meets; bullets and aim rays pass them.
GameObject* Volume(const std::string& name, Vec3 centre, Vec3 size, bool limiter, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = LayerMask::NameToLayer("Ignore Raycast");
    if (limiter) go->tag = "limiterTrig";
    go->transform()->SetPosition(centre);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return go;
}

void Shape(const char* name, Transform* parent, Vec3 at, const std::shared_ptr<Mesh>& mesh,
           const std::shared_ptr<Material>& m) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = mesh;
    mr->SetSharedMaterial(m);
}

std::shared_ptr<Material> Glowing(Color c, const char* name, float glow) {
    auto m = std::make_shared<Material>(c, name);
    m->SetColor("_EmissionColor", {c.r * glow, c.g * glow, c.b * glow, 1});
    return m;
}

// Poisoned ground with warning posts at its corners: ten seconds inside kill. The alarm's
// volume reaches `margin` beyond it, so the player is told before stepping in.
void DeathZone(int n, Vec3 centre, Vec2 size, float margin, Transform* parent) {
    static const auto slime = Glowing({0.45f, 0.7f, 0.15f, 1}, "Poison", 0.5f);
    static const auto post = std::make_shared<Material>(Color{0.85f, 0.75f, 0.1f, 1}, "WarningPost");
    static const auto cap = Glowing({0.9f, 0.15f, 0.1f, 1}, "WarningLamp", 0.8f);
    std::string suffix = std::to_string(n);
    GameObject* zone = Volume("deadzone" + suffix, centre + Vec3(0, 1.5f, 0), {size.x, 3, size.y}, true, parent);
    Shape("PoisonGround", zone->transform(), centre + Vec3(0, 0.02f, 0), Mesh::Box({size.x, 0.04f, size.y}), slime);
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            Vec3 at = centre + Vec3(float(sx) * size.x / 2, 0, float(sz) * size.y / 2);
            Shape("WarningPost", zone->transform(), at + Vec3(0, 0.6f, 0), Mesh::Cylinder(0.06f, 1.2f, 8), post);
            Shape("WarningLamp", zone->transform(), at + Vec3(0, 1.25f, 0), Mesh::Sphere(0.1f, 8, 6), cap);
        }
    Volume("proximity" + suffix, centre + Vec3(0, 1.5f, 0), {size.x + 2 * margin, 3, size.y + 2 * margin}, true,
           parent);
}

// A row of striped road barriers over a trigger a little deeper than they are.
void Barrier(int n, Vec3 centre, float width, Transform* parent) {
    static const auto red = std::make_shared<Material>(Color{0.8f, 0.12f, 0.1f, 1}, "BarrierRed");
    static const auto white = std::make_shared<Material>(Color{0.9f, 0.9f, 0.88f, 1}, "BarrierWhite");
    GameObject* b = Volume("barrier" + std::to_string(n), centre + Vec3(0, 1.5f, 0), {width, 3, 3}, false, parent);
    int stripes = int(width / 0.8f);
    for (int i = 0; i < stripes; ++i) {
        float x = -width / 2 + 0.4f + 0.8f * float(i);
        Shape("BarrierStripe", b->transform(), centre + Vec3(x, 0.9f, 0), Mesh::Box({0.8f, 0.25f, 0.1f}),
              i % 2 ? white : red);
    }
    for (float x : {-width / 2 + 0.2f, width / 2 - 0.2f})
        Shape("BarrierLeg", b->transform(), centre + Vec3(x, 0.45f, 0), Mesh::Box({0.08f, 0.9f, 0.5f}), white);
}

void Loot(const std::string& templateName, Vec3 at, Transform* parent) {
    GameObject* l = Resources::Instantiate(templateName, at, math::Identity());
    if (l) l->transform()->SetParent(parent, true);
}

}  // namespace

void BuildZoneProps(const MapDesc& map, int zoneIndex, Transform* zoneRoot) {
    const ZoneDesc& zone = map.zones[size_t(zoneIndex)];
    if (zone.spawnPoints.empty()) return;
    // Close to the first start, within the ground kept clear round it, on the side away from
    // the spawners: ammunition and a medical kit; armour on the second start if there is one.
    Vec3 start = zone.spawnPoints[0];
    Vec3 ahead = math::Normalize(Vec3(zone.spawnersAt.x - start.x, 0, zone.spawnersAt.z - start.z));
    Vec3 right = Vec3(ahead.z, 0, -ahead.x);
    Loot(kAmmoLoot, start + right * 3.0f + ahead * 1.5f, zoneRoot);
    Loot(kMedicalLoot, start - right * 3.0f + ahead * 1.5f, zoneRoot);
    Loot(kArmorLoot, (zone.spawnPoints.size() > 1 ? zone.spawnPoints[1] : start) - ahead * 3.0f, zoneRoot);
    // A long gun on top of each deck, the reward for the climb; another kind in each zone.
    static constexpr int kDeckGuns[] = {3, 4, 5};  // shotgun, rifle, automatic gun
    const WeaponsClass catalogue;
    for (size_t i = 0; i < zone.decks.size(); ++i) {
        int gun = kDeckGuns[(size_t(zoneIndex) + i) % 3];
        Loot(WeaponLoot(catalogue.wConf[size_t(gun)].name), zone.decks[i] + Vec3(0, 1.2f, 0), zoneRoot);
    }
    // The first zone of the old town fences off its east side and walls off its far end.
    if (map.name == "map1" && zoneIndex == 0) {
        DeathZone(0, {16, 0, -18}, {7, 7}, 4, zoneRoot);
        Barrier(0, {0, 0, 46}, 12, zoneRoot);
    }
}

}  // namespace us::content
