// The main menu: one frame of the menu scene as the player first sees it (layout, pointer,
// focus, the logo, the buy buttons' checks), and the load of a level from a zone button
// until its first frame has run, with the navigation mesh cached on disk from an earlier
// load. Counters are medians: microseconds a menu frame, milliseconds a level load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/Systems.h"
#include "bench/Stats.h"
#include "content/Content.h"
#include "engine/core/Core.h"
#include "game/GameStatics.h"
#include "game/menus/LevelStart.h"
#include "game/menus/MainMenu.h"
#include "platform/prefs/ScopedPreferencesStore.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;
using bench::Median;

// The game as the app starts it, on a scratch store; the build list is cleared after.
struct MenuGame {
    ScopedPreferencesStore store;
    Engine engine;
    MenuGame() {
        Log::SetStderr(false);
        Application::persistentDataPath = store.dir();
        ResetGameStatics();
        app::InstallWorld(engine);
        content::RegisterAll();
    }
    ~MenuGame() {
        SceneManager::ClearBuild();
        Resources::Clear();
    }
};

void BM_MenuFrame(benchmark::State& state) {
    MenuGame game;
    Engine& engine = game.engine;
    SceneManager::LoadScene(0);
    // Past the logo's pop-in and the buy buttons' first checks.
    for (int i = 0; i < 400; ++i)
        engine.Frame();
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine.Frame();
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        times.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    state.counters["menu_frame_us"] = Median(times);
}
BENCHMARK(BM_MenuFrame)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LevelLoadFromMenu(benchmark::State& state) {
    MenuGame game;
    Engine& engine = game.engine;
    std::vector<double> times;
    bool first = true;
    for (auto _ : state) {
        SceneManager::LoadScene(0);
        engine.RunFrames(3);
        LevelStart::EnsureResults("map1", 3);
        auto t0 = Clock::now();
        LevelStart::HandOver("map1", 0);
        SceneManager::LoadSceneAsync("map1");
        for (int i = 0; i < 10 && SceneManager::GetActiveScene().name() != "map1"; ++i)
            engine.Frame();
        engine.Frame();  // the level's first frame
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // The first load bakes the navigation mesh into the cache; the player's loads read it.
        if (!first) times.push_back(ms);
        first = false;
        state.SetIterationTime(ms * 1e-3);
    }
    state.counters["level_load_ms"] = Median(times);
}
BENCHMARK(BM_LevelLoadFromMenu)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
