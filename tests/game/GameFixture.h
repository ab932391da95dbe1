#pragma once
// The world every game test starts from: the systems of a headless run installed as the app
// installs them, a fresh store, recorded analytics, scripted input, captured logs, and every
// shared game static, the build list and the templates as a fresh process has them, both
// before and after. Tests derive from it for their own scene (and also from ::testing::Test
// for TEST_F); being a plain class it can also be made once per case of a table.
#include <memory>

#include "app/Systems.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "game/GameStatics.h"
#include "platform/prefs/ScopedPreferencesStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/Social.h"

namespace us::test {

class GameFixture {
    // First in, last out: the slate is clean before anything is built, and again once the
    // engine and its objects are gone, so a test never sees another's leftovers.
    struct CleanSlate {
        CleanSlate() { Wipe(); }
        ~CleanSlate() { Wipe(); }
        static void Wipe() {
            ResetGameStatics();
            SceneManager::ClearBuild();
            Resources::Clear();
            platform::Analytics::SetBackend(nullptr);
            platform::Social::Reset();
        }
    } cleanSlate_;

    static InputSystem& InstallSystems(Engine& e) {
        app::InstallWorld(e);
        return *e.GetSystem<InputSystem>();
    }

public:
    GameFixture() { platform::Analytics::SetBackend(analytics); }
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    ScopedPreferencesStore store;
    std::shared_ptr<platform::RecordingAnalytics> analytics =
        std::make_shared<platform::RecordingAnalytics>();
    LogCapture logs;
    Engine engine;
    InputSystem& input = InstallSystems(engine);

    ScriptedInput& script() { return input.script(); }
};

}  // namespace us::test
