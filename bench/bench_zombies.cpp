// Per-frame cost of the real map1 level, zone 0, with the real zombie templates around the
// player's rig: some alive and chasing it, some just killed and falling as rag dolls. The
// whole simulated frame (logic, physics, navigation, animation, skinning) is timed without
// a renderer. Counters are the median and the 99th percentile over frames, in milliseconds.
//
// Arguments: living zombies, fresh rag dolls. BM_LevelWorstCase is the level at its
// busiest: nineteen corpses already sunk, ten zombies chasing, ten fresh rag dolls, and the
// player firing the whole time; it also reports the worst frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/Content.h"
#include "content/physics/LayerMatrix.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "game/GameStatics.h"
#include "game/data/PrefKeys.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "game/zombies/RagdollControl_Lite.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"
#include "bench/LevelBench.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;

using bench::Percentile;

void BM_ZombieLevelFrame(benchmark::State& state) {
    const int living = int(state.range(0));
    const int ragdolls = int(state.range(1));
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        bench::LevelBench level;
        Engine& engine = level.engine;
        const Vec3 at = level.at;
        const char* kinds[] = {"ZMan_mult_mob", "ZFat_mult_mob", "ZSoldier_mult_mob", "ZWoman_mult_mob"};
        std::vector<ZombieManager*> dying;
        for (int i = 0; i < living + ragdolls; ++i) {
            float a = float(i) * 2.399f;
            float r = 12 + float(i % 5) * 3;
            Vec3 p = at + Vec3(r * std::cos(a), 0, r * std::sin(a));
            GameObject* z = Resources::Instantiate(kinds[i % 4], p, math::Identity());
            auto* zm = z->GetComponent<ZombieManager>();
            zm->isFastZombie = i % 3 == 0;
            if (i >= living) dying.push_back(zm);
        }
        // Past the first player search, so the living chase.
        for (int i = 0; i < 240; ++i)
            engine.Frame();
        for (ZombieManager* zm : dying)
            zm->SetDead();
        state.ResumeTiming();
        for (int i = 0; i < 300; ++i) {
            auto t0 = Clock::now();
            engine.Frame();
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["worst_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    ResetGameStatics();
}

struct Level : bench::LevelBench {
    // `n` zombies in a ring round the player, from `first` on in the ring.
    std::vector<ZombieManager*> Ring(int first, int n) const {
        const char* kinds[] = {"ZMan_mult_mob", "ZFat_mult_mob", "ZSoldier_mult_mob", "ZWoman_mult_mob"};
        std::vector<ZombieManager*> out;
        for (int i = first; i < first + n; ++i) {
            float a = float(i) * 2.399f;
            float r = 12 + float(i % 5) * 3;
            Vec3 p = at + Vec3(r * std::cos(a), 0, r * std::sin(a));
            GameObject* z = Resources::Instantiate(kinds[i % 4], p, math::Identity());
            auto* zm = z->GetComponent<ZombieManager>();
            zm->isFastZombie = i % 3 == 0;
            out.push_back(zm);
        }
        return out;
    }
};

void BM_LevelWorstCase(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Level level;
            // The corpses of the level so far: killed, fallen, frozen and sunk out of sight.
            std::vector<ZombieManager*> sunk = level.Ring(100, 19);
            for (int i = 0; i < 60; ++i)
                level.engine.Frame();
            for (ZombieManager* zm : sunk)
                zm->SetDead();
            auto allSunk = [&] {
                for (ZombieManager* zm : sunk)
                    if (!zm->ragdollControl || !zm->ragdollControl->cleared) return false;
                return true;
            };
            level.engine.RunUntil(allSunk, 60 * 30);
            std::vector<ZombieManager*> living = level.Ring(0, 10);
            std::vector<ZombieManager*> dying = level.Ring(10, 10);
            for (int i = 0; i < 240; ++i)
                level.engine.Frame();
            for (ZombieManager* zm : dying)
                zm->SetDead();
            // The fire button held down, as a thumb on it would.
            if (level.pm && level.pm->zInput) level.pm->zInput->FiringBurst(true);
            state.ResumeTiming();
            for (int i = 0; i < 300; ++i) {
                auto t0 = Clock::now();
                level.engine.Frame();
                frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            state.PauseTiming();
            state.counters["sunk"] = double(std::count_if(sunk.begin(), sunk.end(), [](ZombieManager* zm) {
                return zm->ragdollControl && zm->ragdollControl->cleared;
            }));
        }
        state.ResumeTiming();
    }
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["worst_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    ResetGameStatics();
}

BENCHMARK(BM_LevelWorstCase)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_ZombieLevelFrame)
    ->Args({10, 0})
    ->Args({10, 10})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
