// The worst spike of a level: one grenade killing ten zombies at once on the real map1 level
// with the player's rig. In the frames after the blast about 160 body parts turn from
// animated to physical, ten loot drops appear and every body bursts its belly open and is
// thrown. The whole simulated frame (logic, physics, navigation, animation, skinning) is
// timed without a renderer, from the frame of the blast to three seconds after it.
//
// Counters: the median frame over that window, the blast's own frame and the next (where the
// rag dolls take over), the worst frame of a run (the median of the runs' worsts and the
// worst of all), and how many died. Medians are over five runs.
//
// Argument: the blood-and-gore level.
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
#include "engine/physics/Rigidbody.h"
#include "game/GameStatics.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/ZombieManager.h"
#include "bench/LevelBench.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto at = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

void BM_GrenadeKillsTen(benchmark::State& state) {
    std::vector<double> window, blastFrames, switchFrames, worsts;
    int killed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::LevelBench level({.bloodAndGore = int(state.range(0))});
        Engine& engine = level.engine;
        PlayerMovement* pm = level.pm;
        const Vec3 player = level.at;
        // A knot of ten 20 m off, closing in on the player.
        Vec3 centre = player + Vec3(20, 0, 0);
        const char* kinds[] = {"ZMan_mult_mob", "ZFat_mult_mob", "ZSoldier_mult_mob", "ZWoman_mult_mob"};
        std::vector<ZombieManager*> zombies;
        for (int i = 0; i < 10; ++i) {
            float a = float(i) * 2.399f, r = 1.0f + 0.3f * float(i);
            GameObject* z = Resources::Instantiate(kinds[i % 4], centre + Vec3(r * std::cos(a), 0, r * std::sin(a)),
                                                   math::Identity());
            zombies.push_back(z->GetComponent<ZombieManager>());
        }
        for (int i = 0; i < 200; ++i)
            engine.Frame();
        Vec3 mid(0);
        for (ZombieManager* zm : zombies)
            mid += zm->bodies[kLowTorso]->transform()->position() / 10.0f;
        // Every kill drops loot; the grenade lands in the middle of them.
        GunShootingBase::lutPossibility = 1;
        Resources::Instantiate(pm->grenade, Vec3(mid.x, mid.y - 0.6f, mid.z), math::Identity());
        size_t before = GameEvents::OfType("explosion").size();
        state.ResumeTiming();
        // Every frame is timed; the window starts with the frame that explodes.
        double worst = 0;
        int after = -1;
        while (after < 180) {
            auto t0 = Clock::now();
            engine.Frame();
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (after < 0 && GameEvents::OfType("explosion").size() > before) {
                after = 0;
                blastFrames.push_back(ms);
            }
            if (after < 0) continue;
            if (after == 1) switchFrames.push_back(ms);
            ++after;
            window.push_back(ms);
            worst = std::max(worst, ms);
        }
        worsts.push_back(worst);
        state.PauseTiming();
        killed = 0;
        for (ZombieManager* zm : zombies)
            killed += zm->isDead;
        state.ResumeTiming();
    }
    state.counters["median_ms"] = Median(window);
    state.counters["worst_ms_median"] = Median(worsts);
    state.counters["worst_ms_max"] = worsts.empty() ? 0 : *std::max_element(worsts.begin(), worsts.end());
    state.counters["blast_frame_ms"] = Median(blastFrames);
    state.counters["ragdoll_frame_ms"] = Median(switchFrames);
    state.counters["killed"] = killed;
    ResetGameStatics();
}

// Argument: the stored blood-and-gore level (0 full, 2 none), which tells the gore's share.
BENCHMARK(BM_GrenadeKillsTen)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
