// Per-frame cost of the real map1 level, zone 0, with the real zombie templates around the
// player's rig: some alive and chasing it, some just killed and falling as rag dolls. The
// whole simulated frame (logic, physics, navigation, animation) is timed; with the null
// renderer it also holds the render preparation (culling, batching, skinning).
//
// Counters: the median, 99th percentile and worst frame in milliseconds, and the median of
// each part of the frame from the engine's frame profile: physics (the steps and their
// contact callbacks), navigation, animation (state machines, root motion, IK and the
// callbacks they make), logic (the components' hooks, routines and delayed calls), render
// (the render and UI systems) and the rest.
//
// BM_LevelWorstCase is the level at its busiest: nineteen corpses already sunk, ten zombies
// chasing, ten fresh rag dolls, and the player firing the whole time. Argument: 1 with the
// null renderer, which adds the draw calls of the frame and the peak resident memory.
// BM_LevelZombies takes living zombies and fresh rag dolls; a hundred chasing is the stress
// case. BM_LevelLoad times the level's load with its cached navigation mesh, from LoadScene
// to the end of the level's first frame.
//
// The worst spikes of a level: BM_GrenadeKillsTen, a grenade killing ten zombies at once,
// and BM_RedeemerKillsAll, the redeemer killing every living zombie. In the frames after the
// blast about 160 body parts turn from animated to physical, a loot drop appears for each
// death and every body is thrown (the grenade also bursts their bellies open). The frame is
// timed headless, from the frame of the blast to three seconds after it. Their counters:
// the median frame over that window, the blast's own frame and the next (where the
// rag dolls take over), the fresh rag dolls (frames 1 to 30 after the blast: their median and
// their worst), the worst frame of a run (the median of the runs' worsts and the worst of
// all), and how many died. Frame figures are over five runs.
//
// Their argument: the stored blood-and-gore level (0 full, 2 none), which tells the gore's
// share.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/LevelBench.h"
#include "content/zombies/ZombieTemplates.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameStatics.h"
#include "game/level/GameEvents.h"
#include "game/perks/PerksProcessor.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/RagdollControl_Lite.h"
#include "game/zombies/ZSpawner.h"
#include "game/zombies/ZombieManager.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;

using bench::Max;
using bench::Median;
using bench::Percentile;

struct Level : bench::LevelBench {
    using LevelBench::LevelBench;

    // `n` zombies in a ring round the player, from `first` on in the ring.
    std::vector<ZombieManager*> Ring(int first, int n) const {
        std::vector<ZombieManager*> out;
        for (int i = first; i < first + n; ++i) {
            float a = float(i) * 2.399f;
            float r = 12 + float(i % 5) * 3;
            Vec3 p = at + Vec3(r * std::cos(a), 0, r * std::sin(a));
            GameObject* z = Resources::Instantiate(content::kZombieTemplates[i % 4], p, math::Identity());
            auto* zm = z->GetComponent<ZombieManager>();
            zm->isFastZombie = i % 3 == 0;
            out.push_back(zm);
        }
        return out;
    }
};

// Frame times and the parts of each frame, in milliseconds.
class FrameSamples {
public:
    void Run(Engine& engine, int frames, RenderSystem* render = nullptr) {
        FrameProfile profile;
        engine.AttachProfile(&profile);
        for (int i = 0; i < frames; ++i) {
            profile.Clear();
            auto t0 = Clock::now();
            engine.Frame();
            frames_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            Add(profile);
            if (render) draws_.push_back(render->stats().drawCalls);
        }
        engine.AttachProfile(nullptr);
    }

    void Report(benchmark::State& state) const {
        state.counters["median_ms"] = Percentile(frames_, 0.5);
        state.counters["p99_ms"] = Percentile(frames_, 0.99);
        state.counters["worst_ms"] = frames_.empty() ? 0 : *std::max_element(frames_.begin(), frames_.end());
        for (const auto& [name, samples] : parts_)
            state.counters[name + "_ms"] = Percentile(samples, 0.5);
        if (!draws_.empty()) {
            state.counters["drawCalls_median"] = Percentile(draws_, 0.5);
            state.counters["drawCalls_max"] = *std::max_element(draws_.begin(), draws_.end());
        }
    }

private:
    void Add(const FrameProfile& p) {
        auto slot = [&](SystemSlot s) { return p.systems[size_t(s)]; };
        double logic = p.starts + p.routines;
        for (double h : p.hooks)
            logic += h;
        double physics = slot(SystemSlot::kPhysics), navigation = slot(SystemSlot::kNavigation),
               animation = slot(SystemSlot::kAnimation),
               render = slot(SystemSlot::kRender) + slot(SystemSlot::kUI);
        double rest = p.total - logic - physics - navigation - animation - render;
        for (auto [name, seconds] : {std::pair{"physics", physics},
                                     {"navigation", navigation},
                                     {"animation", animation},
                                     {"logic", logic},
                                     {"render", render},
                                     {"other", rest}})
            parts_[name].push_back(seconds * 1000);
    }

    std::vector<double> frames_;
    std::vector<double> draws_;
    std::map<std::string, std::vector<double>> parts_;
};

// The most memory the process has held resident, in megabytes.
double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // kB
    return 0;
}

void BM_LevelWorstCase(benchmark::State& state) {
    const bool rendered = state.range(0) != 0;
    FrameSamples samples;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Level level({.rendered = rendered});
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
            samples.Run(level.engine, 300, level.render);
            state.PauseTiming();
            state.counters["sunk"] = double(std::count_if(sunk.begin(), sunk.end(), [](ZombieManager* zm) {
                return zm->ragdollControl && zm->ragdollControl->cleared;
            }));
        }
        state.ResumeTiming();
    }
    samples.Report(state);
    if (rendered) state.counters["peakRss_mb"] = PeakResidentMegabytes();
    ResetGameStatics();
}

void BM_LevelZombies(benchmark::State& state) {
    const int living = int(state.range(0));
    const int ragdolls = int(state.range(1));
    FrameSamples samples;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Level level;
            std::vector<ZombieManager*> all = level.Ring(0, living + ragdolls);
            // Past the first player search, so the living chase.
            for (int i = 0; i < 240; ++i)
                level.engine.Frame();
            for (size_t i = size_t(living); i < all.size(); ++i)
                all[i]->SetDead();
            state.ResumeTiming();
            samples.Run(level.engine, 300);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    samples.Report(state);
    ResetGameStatics();
}

void BM_LevelLoad(benchmark::State& state) {
    std::vector<double> loads;
    bool cached = false;
    for (auto _ : state) {
        Level level;
        loads.push_back(level.loadMs);
        NavigationSystem* nav = level.engine.GetSystem<NavigationSystem>();
        cached = nav && nav->lastBuild().fromCache;
    }
    state.counters["load_ms"] = Percentile(loads, 0.5);
    state.counters["meshFromCache"] = cached;
    ResetGameStatics();
}

BENCHMARK(BM_LevelWorstCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_LevelZombies)
    ->Args({10, 0})
    ->Args({10, 10})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The first load may bake the mesh into the cache; the median is of the cached loads.
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->Iterations(7);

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
        std::vector<ZombieManager*> zombies;
        for (int i = 0; i < 10; ++i) {
            float a = float(i) * 2.399f, r = 1.0f + 0.3f * float(i);
            GameObject* z =
                Resources::Instantiate(content::kZombieTemplates[i % 4],
                                       centre + Vec3(r * std::cos(a), 0, r * std::sin(a)), math::Identity());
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
