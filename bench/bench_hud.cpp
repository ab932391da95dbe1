// The HUD's own work: one frame of HUDProcessing on the real rig (the gauges, the compass,
// the alarms, the shortcuts and end checks); the whole HUD as drawn (its scripts, the UI's
// layout and pointer pass, its triangles added to the frame, with the radar sweeping over
// ten blips), as the difference between frames with the HUD on and off, on a landscape and
// a portrait screen, each with the HUD laid out for it; and one scoring pass of the radar's
// thread over 10 and 100 zombies. Counters are medians in microseconds, but for the drawn
// HUD's draw calls and vertices (what each of its frames hands to the renderer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/Systems.h"
#include "bench/Stats.h"
#include "content/rig/PlayerRig.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderSystem.h"
#include "game/level/HUDProcessing.h"
#include "game/level/radarProcessing.h"
#include "game/zombies/ZSpawner.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;
using bench::Median;

void BM_HudFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    app::InstallWorld(engine);
    content::RegisterPlayerRig();
    ZSpawner::zombiesGoal = 12;
    GameObject* rig = Resources::Instantiate("Mult_MainPlayerLocal_S", {0, 0, 0}, math::Identity());
    for (int i = 0; i < 10; ++i)
        engine.Frame();
    auto* hud = rig->GetComponentInChildren<HUDProcessing>();
    std::vector<double> times;
    int frame = 0;
    for (auto _ : state) {
        hud->i_currentAmmo = frame % 30;
        hud->f_health = float(frame % 100);
        ++frame;
        auto t0 = Clock::now();
        hud->Update();
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        times.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    state.counters["hud_us"] = Median(times);
    Resources::Clear();
}
BENCHMARK(BM_HudFrame)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HudDrawnFrame(benchmark::State& state) {
    Log::SetStderr(false);
    const bool portrait = state.range(0) != 0;
    Screen::SetResolution(portrait ? 720 : 1280, portrait ? 1280 : 720, false);
    radarProcessing::ResetStatics();
    Engine engine;
    RenderSystem& render = app::InstallWorld(engine);
    content::RegisterPlayerRig();
    ZSpawner::zombiesGoal = 12;
    GameObject* rig = Resources::Instantiate("Mult_MainPlayerLocal_S", {0, 0, 0}, math::Identity());
    for (int i = 0; i < 10; ++i)
        radarProcessing::addZombie(i, {float(i % 5) * 6 - 12, 0, float(i / 5) * 8 + 4});
    auto* hud = rig->GetComponentInChildren<HUDProcessing>();
    for (int i = 0; i < 30; ++i)
        engine.Frame();
    int frame = 0;
    auto timeFrames = [&](int n, std::vector<double>& out) {
        for (int i = 0; i < n; ++i) {
            hud->i_currentAmmo = frame % 30;
            hud->f_health = float(frame % 100);
            ++frame;
            auto t0 = Clock::now();
            engine.Frame();
            out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    };
    std::vector<double> on, off, draws, vertices;
    for (auto _ : state) {
        std::vector<double> a, b;
        hud->gameObject()->SetActive(true);
        timeFrames(10, a);  // settle after the switch
        a.clear();
        timeFrames(200, a);
        int ui = 0;
        size_t uiVertices = 0;
        for (const SpriteBatch& s : render.lastFrame().overlayUi) {
            ui += !s.vertices.empty();
            uiVertices += s.vertices.size();
        }
        draws.push_back(ui);
        vertices.push_back(double(uiVertices));
        hud->gameObject()->SetActive(false);
        timeFrames(10, b);
        b.clear();
        timeFrames(200, b);
        on.push_back(Median(a));
        off.push_back(Median(b));
        state.SetIterationTime((Median(a) - Median(b)) * 1e-6);
    }
    state.counters["hud_us"] = Median(on) - Median(off);
    state.counters["frame_with_hud_us"] = Median(on);
    state.counters["ui_draw_calls"] = Median(draws);
    state.counters["ui_vertices"] = Median(vertices);
    radarProcessing::ResetStatics();
    Resources::Clear();
    Screen::Reset();
}
BENCHMARK(BM_HudDrawnFrame)
    ->ArgName("portrait")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_RadarPass(benchmark::State& state) {
    radarProcessing::ResetStatics();
    for (int i = 0; i < state.range(0); ++i)
        radarProcessing::addZombie(i, {float(i % 10) * 3 - 15, 0, float(i / 10) * 3 + 2});
    std::vector<double> times;
    float a = 0;
    for (auto _ : state) {
        Vec3 fwd = math::AngleAxis(a += 4, math::kUp) * math::kForward;
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(radarProcessing::Score(fwd, {0, 1.7f, 0}));
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        times.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    // The thread makes one pass a millisecond: its share of a core is the pass over 1000 us.
    state.counters["pass_us"] = Median(times);
    state.counters["core_share_pct"] = Median(times) / 1000 * 100;
    radarProcessing::ResetStatics();
}
BENCHMARK(BM_RadarPass)->Arg(10)->Arg(100)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
