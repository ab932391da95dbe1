#pragma once
// A small level on the game's fixture: a HUD with its panels on a rig and a goal set straight
// on the spawner counters. Two scenes in the build list, the menu (0) and "map1" (1), count
// how often each is built.
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/level/MusicPlayer.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/ZSpawner.h"
#include "tests/game/GameFixture.h"

namespace us::test {

struct LevelFixture : GameFixture {
    int menuBuilds = 0, levelBuilds = 0;
    HUDProcessing* hud = nullptr;

    explicit LevelFixture(int goal = 10) {
        ZSpawner::zombiesGoal = goal;
        prefs::kLocationName.Set("map1");
        prefs::kLocationNum.Set(2);
        prefs::kFirstTimeLaunch.Set(1);
        SceneManager::AddToBuild("menu", [this](Scene&) { ++menuBuilds; });
        SceneManager::AddToBuild("map1", [this](Scene&) { ++levelBuilds; });
        hud = MakeHud();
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
