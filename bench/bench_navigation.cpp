// Navigation on a 200 m level with 100 boxes: the per-frame cost of 10 agents re-pathed every
// 0.5 s, baking the mesh against loading its cached bake, and paths to unreachable points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/Stats.h"
#include "engine/core/Core.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace {

using us::bench::Median;

using namespace us;
namespace fs = std::filesystem;

struct Level {
    fs::path dir = fs::temp_directory_path() / "us-bench-navmesh";
    Engine engine;
    NavigationSystem& nav;
    std::vector<Vec3> open;  // points clear of boxes, for agents and their goals
    Vec3 widestTop{0, 0, 0};
    float widest = 0;

    Level() : nav((Physics::Install(engine), NavMesh::Install(engine))) {
        Log::SetStderr(false);
        fs::remove_all(dir);
        nav.cacheDirectory = dir.string();
        BuildScope scope;
        Box(Vec3(0, -0.5f, 0), Vec3(200, 1, 200));
        Random::InitState(7);
        // A 10 × 10 grid of boxes, 18 m apart with jitter, 1 to 5 m across and 1 to 3 m high.
        for (int i = 0; i < 10; ++i)
            for (int k = 0; k < 10; ++k) {
                Vec3 size(Random::Range(1.0f, 5.0f), Random::Range(1.0f, 3.0f), Random::Range(1.0f, 5.0f));
                Vec3 at(-81 + 18.0f * float(i) + Random::Range(-3.0f, 3.0f), size.y * 0.5f,
                        -81 + 18.0f * float(k) + Random::Range(-3.0f, 3.0f));
                Box(at, size);
                if (std::min(size.x, size.z) > widest) {
                    widest = std::min(size.x, size.z);
                    widestTop = at + Vec3(0, size.y * 0.5f, 0);
                }
            }
        for (int i = 0; i < 10; ++i)
            for (int k = 0; k < 10; ++k)
                open.push_back(Vec3(-90 + 18.0f * float(i), 0, -90 + 18.0f * float(k)));
    }
    ~Level() { fs::remove_all(dir); }
    static void Box(Vec3 center, Vec3 size) {
        GameObject* go = GameObject::Create("box");
        go->transform()->SetPosition(center);
        go->AddComponent<BoxCollider>()->size = size;
    }
};

// One iteration is one frame of the navigation system; every 30th re-paths all agents.
void BM_NavFrame10Agents(benchmark::State& state) {
    Level level;
    level.nav.Build();
    std::vector<NavMeshAgent*> agents;
    {
        BuildScope scope;
        for (int i = 0; i < 10; ++i) {
            GameObject* go = GameObject::Create("zombie");
            go->transform()->SetPosition(level.open[size_t(i * 7 % 100)]);
            agents.push_back(go->AddComponent<NavMeshAgent>());
        }
    }
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    std::vector<double> times, repaths;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool repath = frame % 30 == 0;
        if (repath)
            for (size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination(level.open[(i * 13 + size_t(frame / 30) * 17) % level.open.size()]);
        level.nav.Animate(dt);
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        (repath ? repaths : times).push_back(us);
        ++frame;
    }
    state.counters["median_us"] = Median(times);
    state.counters["repath_frame_median_us"] = Median(repaths);
    state.counters["polygons"] = level.nav.lastBuild().polygons;
}
BENCHMARK(BM_NavFrame10Agents)->Iterations(6000)->Unit(benchmark::kMicrosecond);

void BM_NavBake(benchmark::State& state) {
    Level level;
    level.nav.useCache = false;
    for (auto _ : state)
        level.nav.Build();
    state.counters["layers"] = level.nav.lastBuild().layers;
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

// Gathering and hashing the geometry, reading the file and making the mesh.
void BM_NavLoadCached(benchmark::State& state) {
    Level level;
    level.nav.Build();
    for (auto _ : state) {
        NavigationSystem fresh;
        fresh.cacheDirectory = level.dir.string();
        fresh.Build();
        if (!fresh.lastBuild().fromCache) state.SkipWithError("not loaded from the cache");
    }
}
BENCHMARK(BM_NavLoadCached)->Unit(benchmark::kMillisecond);

// The top of the widest box (an island of its own) as destination: the nearest point of the
// ground instead.
void BM_NavPathToUnreachable(benchmark::State& state) {
    Level level;
    level.nav.Build();
    NavMeshPath path;
    for (auto _ : state) {
        NavMesh::CalculatePath(level.open[0], level.widestTop, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["partial"] = path.status == NavMeshPathStatus::PathPartial;
}
BENCHMARK(BM_NavPathToUnreachable)->Unit(benchmark::kMicrosecond);

void BM_NavPathAcross(benchmark::State& state) {
    Level level;
    level.nav.Build();
    NavMeshPath path;
    for (auto _ : state) {
        NavMesh::CalculatePath(level.open[0], level.open[99], path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = double(path.corners.size());
}
BENCHMARK(BM_NavPathAcross)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
