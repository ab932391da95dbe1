#include "app/Systems.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "content/menu/SocialPanel.h"
#include "content/physics/LayerMatrix.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "game/level/EventWatcher.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/Social.h"

namespace us::app {

namespace {
// The data folder of the open services; empty when none are open (tests), and then caches
// stay in memory.
std::string& DataDir() {
    static std::string dir;
    return dir;
}

bool IsWithin(const GameObject& candidate, const GameObject& root) {
    for (const Transform* t = candidate.transform(); t; t = t->parent())
        if (t->gameObject() == &root) return true;
    return false;
}

// Particles meet what physics meets: a zombie's body parts are colliders on its bones, while
// the skins that draw them are on other objects, so the hit names the collider's object.
std::optional<ParticleHit> PhysicsParticleHit(Vec3 from, Vec3 to, int layerMask, bool triggers,
                                              const GameObject& system) {
    PhysicsWorld* world = PhysicsWorld::Current();
    Vec3 path = to - from;
    float length = glm::length(path);
    if (!world || !(length > 0)) return std::nullopt;
    std::vector<RaycastHit> hits;
    world->RaycastAll(from, path, length, layerMask, triggers, hits);
    for (const RaycastHit& h : hits) {
        GameObject* object = h.collider ? h.collider->gameObject() : nullptr;
        if (!object || IsWithin(*object, system)) continue;
        return ParticleHit{object, h.point, h.normal};
    }
    return std::nullopt;
}
}  // namespace

void OpenServices(const std::string& dataDir, bool signInSucceeds) {
    DataDir() = dataDir;
    PreferencesStore::Open(dataDir);
    std::filesystem::path dir(dataDir);
    platform::Analytics::SetBackend(
        std::make_shared<platform::JsonLinesAnalytics>((dir / "analytics.jsonl").string()));
    auto games =
        std::make_shared<platform::LocalGamesPlatform>((dir / "games.json").string(), signInSucceeds);
    games->SetScreen(content::ShowSocialPanel);
    platform::Social::Configure(games);
}

void CloseServices() {
    DataDir().clear();
    PreferencesStore::Save();
    platform::Analytics::SetBackend(nullptr);
    platform::Social::Reset();
}

void InstallSimulationSystems(Engine& engine) {
    Physics::Install(engine);
    content::SetLayerCollisions();
    AnimationSystem::Install(engine);
    NavigationSystem& nav = NavigationSystem::Install(engine);
    if (!DataDir().empty()) nav.cacheDirectory = (std::filesystem::path(DataDir()) / "navmesh").string();
}

void InstallParticleCollisions() {
    ParticleSystem::SetCollisionQuery(PhysicsParticleHit);
}

void InstallHeadlessSystems(Engine& engine) {
    InputSystem::Install(engine);
    AudioOptions audio;
    audio.output = AudioOutput::Null;
    AudioSystem::Install(engine, audio);
    InstallSimulationSystems(engine);
    RenderSystem::Install(engine);
    InstallParticleCollisions();
    UISystem::Install(engine);
    InstallGameSystems(engine);
}

void InstallGameSystems(Engine& engine) {
    EventWatcher::Install(engine);
}

}  // namespace us::app
