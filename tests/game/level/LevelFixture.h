#pragma once
// A small level: a HUD with its panels on a rig, a goal set straight on the spawner counters,
// a fresh store, recorded analytics and scripted keys. Two scenes in the build list, the
// menu (0) and "map1" (1), count how often each is built.
#include <memory>

#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/level/MusicPlayer.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/ZSpawner.h"
#include "platform/prefs/ScopedPreferencesStore.h"
#include "platform/services/Analytics.h"

namespace us::test {

struct LevelFixture {
    ScopedPreferencesStore store;
    std::shared_ptr<platform::RecordingAnalytics> analytics =
        std::make_shared<platform::RecordingAnalytics>();
    int menuBuilds = 0, levelBuilds = 0;
    LogCapture logs;
    Engine engine;
    InputSystem& input = InputSystem::Install(engine);
    HUDProcessing* hud = nullptr;

    explicit LevelFixture(int goal = 10) {
        platform::Analytics::SetBackend(analytics);
        HUDProcessing::ResetStatics();
        AdsManagerAdmob::ResetStatics();
        ZSpawner::ResetStatics();
        ZSpawner::zombiesGoal = goal;
        Time::timeScale = 1;
        prefs::kLocationName.Set("map1");
        prefs::kLocationNum.Set(2);
        prefs::kFirstTimeLaunch.Set(1);
        SceneManager::ClearBuild();
        SceneManager::AddToBuild("menu", [this](Scene&) { ++menuBuilds; });
        SceneManager::AddToBuild("map1", [this](Scene&) { ++levelBuilds; });
        hud = MakeHud();
    }
    ~LevelFixture() {
        platform::Analytics::SetBackend(nullptr);
        SceneManager::ClearBuild();
    }

    static HUDProcessing* MakeHud() {
        BuildScope scope;
        GameObject* rig = GameObject::Create("rig");
        GameObject* canvas = GameObject::Create("HUD", rig->transform());
        auto* h = canvas->AddComponent<HUDProcessing>();
        auto panel = [&](const char* name) {
            GameObject* p = GameObject::Create(name, canvas->transform());
            p->SetActive(false);
            return Ref<GameObject>(p);
        };
        h->startMenu = panel("startMenu");
        h->helpMenu = panel("helpMenu");
        h->settingsMenu = panel("settingsMenu");
        h->pauseMenu = panel("pauseMenu");
        h->finishMenu = panel("finishMenu");
        h->failMenu = panel("failMenu");
        return h;
    }

    // One frame with `key` pressed in it.
    void Press(KeyCode key) {
        input.script().TapKey(key);
        engine.Frame();
    }
    int Stored() const { return prefs::kCurrentLocationResult.Get(); }
};

}  // namespace us::test
