/*
 * Turns map descriptions into scenes that can be loaded. RegisterLevelScenes only puts a builder
 * function into the build list for each map; the objects are made when that function is called.
 * BuildLevel then lays the scenery, adds the sun and builds every zone switched off, and last
 * creates the level manager, which receives the zones in map order, the night flag and the sun's
 * light.
 */
#include "content/levels/LevelScenes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/levels/Maps.h"
#include "content/levels/Scenery.h"
#include "content/levels/ZoneProps.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "game/weapons/MaterialType.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/menus/LevelManager.h"
#include "game/player/PlayerSpawn.h"
#include "game/zombies/ZSpawner.h"

namespace us::content {

namespace {

// The surface a bullet meets, which picks its impact effect and sound.
void Surface(GameObject* go, MaterialTypeEnum m) {
    go->AddComponent<MaterialType>()->TypeOfMaterial = m;
}

// A static box that is drawn and collides: ground, walls, houses.
GameObject* Block(const std::string& name, Vec3 centre, Vec3 size, Color c, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(centre);
    auto* mr = go->AddComponent<MeshRenderer>();
    // Mesh and collider both get the full size and the transform keeps its scale, so the size is
    // applied once.
    mr->mesh = Mesh::Box(size);
    mr->SetSharedMaterial(std::make_shared<Material>(c, name));
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

// Builds everything that belongs to one zone under a single root, so that one SetActive shows or
// hides it all; `index` must be a valid index into map.zones.
GameObject* BuildZone(const MapDesc& map, int index, Transform* zonesRoot) {
    const ZoneDesc& zone = map.zones[size_t(index)];
    GameObject* root = GameObject::Create("Zone" + std::to_string(index), zonesRoot);
    root->SetActive(false);  // the level manager shows the chosen one

    for (size_t i = 0; i < zone.spawnLimits.size(); ++i) {
        GameObject* go = GameObject::Create("ZSpawner" + std::to_string(i), root->transform());
        // Spreads the spawners 8 m apart, centred on spawnersAt: three stand at -8, 0 and 8, two
        // at -4 and 4. The scenery's Builder repeats this formula to keep the same places free, so
        // change both.
        float offset = (float(i) - float(zone.spawnLimits.size() - 1) / 2) * 8;
        go->transform()->SetPosition(zone.spawnersAt + Vec3(offset, 0, 0));
        auto* spawner = go->AddComponent<ZSpawner>();
        spawner->spawnLimit = zone.spawnLimits[i];
        spawner->activationRadius = 70;  // the zone's far side wakes them
        // Two to four kinds each, varied by zone and spawner so each zone has its own mix.
        int kinds = 2 + (index + int(i)) % 3;
        // Only the number of slots is set here, each an empty reference. Spawner 1 of zone 1 gets
        // 2 + 2 % 3 = 4.
        spawner->zombies.assign(size_t(kinds), Ref<GameObject>());
    }

    const Color deck{0.42f, 0.4f, 0.38f, 1};
    for (size_t i = 0; i < zone.decks.size(); ++i) {
        // A 1.2 m platform: steps of 0.3 m up (the rig climbs them), a sheer edge down.
        Vec3 c = zone.decks[i];
        std::string name = "Deck" + std::to_string(i);
        Surface(Block(name, c + Vec3(0, 0.6f, 0), {4, 1.2f, 4}, deck, root->transform()), MaterialTypeEnum::Metall);
        for (int s = 0; s < 3; ++s) {
            // Heights are 0.3, 0.6 and 0.9, with centres 3.5, 2.9 and 2.3 m west of the deck's
            // middle; the last step ends at the deck's edge, 2 m out, and the deck is one more
            // rise of 0.3.
            float h = 0.3f * float(s + 1);
            Surface(Block(name + "Step" + std::to_string(s), c + Vec3(-2 - 0.3f - 0.6f * float(2 - s), h / 2, 0),
                          {0.6f, h, 4}, deck, root->transform()),
                    MaterialTypeEnum::Metall);
        }
    }

    GameObject* spawn = GameObject::Create("PlayerSpawn", root->transform());
    spawn->AddComponent<PlayerSpawn>()->fwdVector = {0, 0, 1};
    for (size_t i = 0; i < zone.spawnPoints.size(); ++i) {
        GameObject* point = GameObject::Create("SpawnPoint" + std::to_string(i), spawn->transform());
        point->transform()->SetPosition(zone.spawnPoints[i]);
        Vec3 look = zone.spawnersAt - zone.spawnPoints[i];
        look.y = 0;
        // A start right at the spawners has no direction to look in, so it keeps its default
        // rotation.
        if (glm::length(look) > 0.01f) point->transform()->SetRotation(math::LookRotation(look));
        // A marker for the designer; the spawn hides it.
        auto* mr = point->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Cylinder(0.5f, 0.05f, 12);
        mr->SetSharedMaterial(std::make_shared<Material>(Color{0.2f, 0.8f, 0.3f, 1}, "SpawnMarker"));
    }
    BuildZoneProps(map, index, root->transform());
    return root;
}

void BuildLevel(const MapDesc& map) {
    BuildScenery(map);

    GameObject* sun = GameObject::Create("Sun");
    sun->tag = "MainLight";
    sun->transform()->SetRotation(math::Euler(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->intensity = map.isNight ? 0.25f : 1.0f;

    GameObject* center = GameObject::Create("LocationCenter");
    center->tag = "LocationCenter";

    GameObject* zonesRoot = GameObject::Create("Zones");
    std::vector<Ref<GameObject>> zones;
    for (int i = 0; i < int(map.zones.size()); ++i)
        zones.emplace_back(BuildZone(map, i, zonesRoot->transform()));

    auto* manager = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    manager->zones = std::move(zones);
    manager->isNight = map.isNight;
    manager->theSun = light;
}

}  // namespace

void RegisterLevelScenes() {
    for (const MapDesc& map : Maps()) {
        // Makes a second call harmless: a map already in the list is not added again.
        if (SceneManager::BuildIndexOf(map.name) >= 0) continue;
        // The builder keeps a reference to the map. That holds because Maps() returns one static
        // list whose elements stay where they are.
        SceneManager::AddToBuild(map.name, [&map](Scene&) { BuildLevel(map); });
    }
}

}  // namespace us::content
