#pragma once
// The real map1 level, zone 0, in the world the game runs headless, for the benchmarks that time a
// level's frame: a clean slate of statics, build list and templates, a scratch store, the
// level loaded and its first frames run, and where the player stands.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "app/Systems.h"
#include "bench/Stats.h"
#include "content/Content.h"
#include "engine/core/Core.h"
#include "engine/render/RenderSystem.h"
#include "game/GameStatics.h"
#include "game/data/PrefKeys.h"
#include "game/player/PlayerMovement.h"
#include "platform/prefs/ScopedPreferencesStore.h"

namespace us::bench {

struct LevelBench {
    struct Options {
        int bloodAndGore = -1;  // the stored setting, or -1 to leave the default
        bool rendered = false;  // the screen at 1280x720, for the HUD's layout and drawing
    };

    // First in, last out: nothing of an earlier run is seen, nothing of this one is left.
    struct Slate {
        Slate() { Wipe(); }
        ~Slate() { Wipe(); }
        static void Wipe() {
            ResetGameStatics();
            SceneManager::ClearBuild();
            Resources::Clear();
        }
    } slate;
    ScopedPreferencesStore store;
    Engine engine;
    RenderSystem* render = nullptr;
    PlayerMovement* pm = nullptr;
    Vec3 at{0, 0, 0};   // the player's feet
    double loadMs = 0;  // from LoadScene to the end of the level's first frame

    LevelBench() : LevelBench(Options{}) {}
    explicit LevelBench(Options o) {
        prefs::kFirstTimeLaunch.Set(1);
        prefs::kLocationName.Set("map1");
        prefs::kLocationNum.Set(0);
        if (o.bloodAndGore >= 0) prefs::kBloodAndGore.Set(o.bloodAndGore);
        if (o.rendered) {
            Screen::width = 1280;
            Screen::height = 720;
        }
        // The world the game runs, with its null backends.
        render = &app::InstallWorld(engine);
        content::RegisterAll();
        auto t0 = std::chrono::steady_clock::now();
        SceneManager::LoadScene("map1");
        int frames = 0;
        // The load completes at the end of a frame; the next one is the level's first.
        while (SceneManager::GetActiveScene().name() != "map1" && frames < 5) {
            engine.Frame();
            ++frames;
        }
        engine.Frame();
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        for (++frames; frames < 5; ++frames)
            engine.Frame();
        pm = FindObjectOfType<PlayerMovement>();
        at = pm && pm->animatorObj ? pm->animatorObj->transform()->position() : Vec3(0);
    }
};

}  // namespace us::bench
