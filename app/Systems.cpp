#include "app/Systems.h"

#include <filesystem>
#include <memory>

#include "content/menu/SocialPanel.h"
#include "content/physics/LayerMatrix.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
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

void InstallHeadlessSystems(Engine& engine) {
    InputSystem::Install(engine);
    AudioOptions audio;
    audio.output = AudioOutput::Null;
    AudioSystem::Install(engine, audio);
    InstallSimulationSystems(engine);
    RenderSystem::Install(engine);
    UISystem::Install(engine);
    InstallGameSystems(engine);
}

void InstallGameSystems(Engine& engine) {
    EventWatcher::Install(engine);
}

}  // namespace us::app
