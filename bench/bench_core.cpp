// Per-frame cost of the core itself: 2,000 objects of 3 components each, every one with an
// empty Update, on the virtual clock (physics steps run with no system attached).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TickThread.h"

namespace {

using namespace us;

class Ticker : public Component {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};
class Idle : public Component {};

void BM_CoreFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    const int objects = int(state.range(0));
    {
        BuildScope scope;
        for (int i = 0; i < objects; ++i) {
            GameObject* go = GameObject::Create("obj");
            go->AddComponent<Ticker>();
            go->AddComponent<Ticker>();
            go->AddComponent<Ticker>();
        }
    }
    engine.Frame();  // Start runs once, outside the measurement
    for (auto _ : state)
        engine.Frame();
    state.counters["updates/frame"] = double(objects * 3);
}
BENCHMARK(BM_CoreFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Idle components must cost nothing per frame.
void BM_CoreFrameIdle(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    {
        BuildScope scope;
        for (int i = 0; i < 2000; ++i) {
            GameObject* go = GameObject::Create("obj");
            for (int k = 0; k < 3; ++k)
                go->AddComponent<Idle>();
        }
    }
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
}
BENCHMARK(BM_CoreFrameIdle)->Unit(benchmark::kMicrosecond);

// What the virtual clock's hand-over costs a frame: an empty frame with 0, 1 (a radar) or
// 4 (a radar and three gun clocks) tick threads, each of which the frame waits for.
void BM_CoreFrameTickThreads(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    std::atomic<int64_t> ms{0};
    std::vector<std::unique_ptr<TickThread>> threads;
    for (int i = 0; i < int(state.range(0)); ++i)
        threads.push_back(std::make_unique<TickThread>(std::chrono::milliseconds(i == 0 ? 100 : 1),
                                                       [&](int64_t n) { ms += n; }));
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
    benchmark::DoNotOptimize(ms.load());
}
BENCHMARK(BM_CoreFrameTickThreads)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
