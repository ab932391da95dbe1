// The worst spikes of a level: a grenade killing ten zombies at once on the real map1 level
// with the player's rig, and the redeemer killing every living zombie. In the frames after
// the blast about 160 body parts turn from animated to physical, a loot drop appears for
// each death and every body is thrown (the grenade also bursts their bellies open). The
// whole simulated frame (logic, physics, navigation, animation, skinning) is timed without
// a renderer, from the frame of the blast to three seconds after it.
//
// Counters: the median frame over that window, the blast's own frame and the next (where the
// rag dolls take over), the fresh rag dolls (frames 1 to 30 after the blast: their median and
// their worst), the worst frame of a run (the median of the runs' worsts and the worst of
// all), and how many died. Frame figures are over five runs.
//
// Argument: the stored blood-and-gore level (0 full, 2 none), which tells the gore's share.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "bench/LevelBench.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameEvents.h"
#include "game/perks/PerksProcessor.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/ZSpawner.h"
#include "game/zombies/ZombieManager.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;

double Median(const std::vector<double>& v) {
    return bench::Percentile(v, 0.5);
}

double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

constexpr int kWindow = 180;  // frames after the blast's, three seconds
constexpr int kFresh = 30;    // of them, the rag dolls' first half second

// Sets off the blast once the knot has closed in; the level and the knot are the same each run.
using Trigger = std::function<void(bench::LevelBench&, const std::vector<ZombieManager*>&)>;

void TimeBlast(benchmark::State& state, const Trigger& trigger) {
    std::vector<double> window, blastFrames, switchFrames, fresh, freshWorsts, worsts;
    size_t killed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::LevelBench level({.bloodAndGore = int(state.range(0))});
        // A knot of ten 20 m off, closing in on the player. They come on top of the zone's own
        // zombies: its goal grows by as many, so their deaths do not end the zone (and save).
        ZSpawner::zombiesGoal += 10;
        Vec3 centre = level.at + Vec3(20, 0, 0);
        const char* kinds[] = {"ZMan_mult_mob", "ZFat_mult_mob", "ZSoldier_mult_mob", "ZWoman_mult_mob"};
        std::vector<ZombieManager*> zombies;
        for (int i = 0; i < 10; ++i) {
            float a = float(i) * 2.399f, r = 1.0f + 0.3f * float(i);
            GameObject* z = Resources::Instantiate(
                kinds[i % 4], centre + Vec3(r * std::cos(a), 0, r * std::sin(a)), math::Identity());
            zombies.push_back(z->GetComponent<ZombieManager>());
        }
        for (int i = 0; i < 200; ++i)
            level.engine.Frame();
        // Every kill drops loot.
        GunShootingBase::lutPossibility = 1;
        trigger(level, zombies);
        size_t before = GameEvents::OfType("zombie_death").size();
        state.ResumeTiming();
        // Every frame is timed; the window starts with the frame of the first death.
        double worst = 0, freshWorst = 0;
        int after = -1;
        while (after < kWindow) {
            auto t0 = Clock::now();
            level.engine.Frame();
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (after < 0 && GameEvents::OfType("zombie_death").size() > before) {
                after = 0;
                blastFrames.push_back(ms);
            }
            if (after < 0) continue;
            if (after == 1) switchFrames.push_back(ms);
            if (after >= 1 && after <= kFresh) {
                fresh.push_back(ms);
                freshWorst = std::max(freshWorst, ms);
            }
            ++after;
            window.push_back(ms);
            worst = std::max(worst, ms);
        }
        worsts.push_back(worst);
        freshWorsts.push_back(freshWorst);
        state.PauseTiming();
        killed = GameEvents::OfType("zombie_death").size() - before;
        state.ResumeTiming();
    }
    state.counters["median_ms"] = Median(window);
    state.counters["blast_frame_ms"] = Median(blastFrames);
    state.counters["ragdoll_frame_ms"] = Median(switchFrames);
    state.counters["fresh_median_ms"] = Median(fresh);
    state.counters["fresh_worst_ms"] = Median(freshWorsts);
    state.counters["worst_ms_median"] = Median(worsts);
    state.counters["worst_ms_max"] = Max(worsts);
    state.counters["killed"] = double(killed);
    ResetGameStatics();
}

// The grenade lands in the middle of the knot.
void BM_GrenadeKillsTen(benchmark::State& state) {
    TimeBlast(state, [](bench::LevelBench& level, const std::vector<ZombieManager*>& zombies) {
        Vec3 mid(0);
        for (ZombieManager* zm : zombies)
            mid += zm->bodies[kLowTorso]->transform()->position() / float(zombies.size());
        Resources::Instantiate(level.pm->grenade, Vec3(mid.x, mid.y - 0.6f, mid.z), math::Identity());
    });
}

// The perk fired at the knot: every zombie living on the level dies, the knot and any the
// level has spawned by then.
void BM_RedeemerKillsAll(benchmark::State& state) {
    TimeBlast(state, [](bench::LevelBench&, const std::vector<ZombieManager*>&) {
        auto* perks = FindObjectOfType<PerksProcessor>();
        if (!perks) return;
        perks->perkArmed = true;
        perks->InitiateRedeemer();
    });
}

BENCHMARK(BM_GrenadeKillsTen)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RedeemerKillsAll)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
