// Draw calls and frame cost of the real map1 level, zone 0, with ten zombies before the
// player's camera, untouched or each one torn apart (an arm or a hand off, a lower leg lost,
// the guts out, the head shot off) with their loose pieces and blood. The renderer prepares
// every frame with the null backend, so the draw calls are the ones a GPU would get; the
// frame time covers the simulation and that preparation. Counters: the median and the most
// draw calls over the frames, and the median and 99th percentile frame in milliseconds.
//
// Argument: 0 untouched, 1 torn apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/LevelBench.h"
#include "content/Content.h"
#include "content/demo/GoreDemo.h"
#include "content/physics/LayerMatrix.h"
#include "content/zombies/ZombieTemplates.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "game/GameStatics.h"
#include "game/data/PrefKeys.h"
#include "game/zombies/ZombieManager.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;

using bench::Percentile;

void BM_TornZombiesOnScreen(benchmark::State& state) {
    const bool torn = state.range(0) != 0;
    std::vector<double> frames, draws;
    for (auto _ : state) {
        state.PauseTiming();
        bench::LevelBench level({.rendered = true});
        Engine& engine = level.engine;
        RenderSystem& render = *level.render;
        Camera* cam = Camera::main();
        Vec3 eye = cam ? cam->transform()->position() : Vec3(0, 2, 0);
        Vec3 ahead = cam ? cam->transform()->forward() : math::kForward;
        ahead = math::Normalize(Vec3(ahead.x, 0, ahead.z));
        Vec3 side = glm::cross(math::kUp, ahead);
        const std::vector<std::vector<content::demo::Shot>>& shots = content::demo::TornZombieShots();
        std::vector<ZombieManager*> zombies;
        for (int i = 0; i < 10; ++i) {
            Vec3 p = eye + ahead * (7.0f + 2.0f * float(i / 5)) + side * (-3.0f + 1.5f * float(i % 5));
            p.y = eye.y - 2.5f;
            RaycastHit ground;
            if (Physics::Raycast(p + Vec3(0, 5, 0), {0, -1, 0}, ground, 20)) p.y = ground.point.y;
            GameObject* z =
                Resources::Instantiate(content::kZombieTemplates[i % 4], p, math::LookRotation(-ahead));
            zombies.push_back(z->GetComponent<ZombieManager>());
        }
        for (int i = 0; i < 30; ++i)
            engine.Frame();
        if (torn)
            for (int i = 0; i < 10; ++i)
                for (const content::demo::Shot& s : shots[size_t(i)]) {
                    Rigidbody* rb = zombies[size_t(i)]->bodies[size_t(s.part)].get();
                    Vec3 at = rb->worldCenterOfMass();
                    zombies[size_t(i)]->BulletImpact(eye, at, rb->gameObject(), s.code,
                                                     math::Normalize(eye - at));
                }
        state.ResumeTiming();
        // The two seconds after the shots: spurts, flows, falling pieces and rag dolls.
        for (int i = 0; i < 120; ++i) {
            auto t0 = Clock::now();
            engine.Frame();
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            draws.push_back(render.stats().drawCalls);
        }
    }
    state.counters["drawCalls_median"] = Percentile(draws, 0.5);
    state.counters["drawCalls_max"] = draws.empty() ? 0 : *std::max_element(draws.begin(), draws.end());
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    ResetGameStatics();
}

BENCHMARK(BM_TornZombiesOnScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
