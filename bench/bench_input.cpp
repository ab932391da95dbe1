// Cost of sampling input each frame: ten fingers moving, keys pressed and released, the
// mouse moving, and every named axis and button read, as the touch controls and the rig do.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace {

using namespace us;

void BM_InputFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    Screen::width = 1280;
    Screen::height = 720;
    InputSystem& input = InputSystem::Install(engine);
    ScriptedInput& script = input.script();
    for (int f = 0; f < 10; ++f)
        script.TouchDown(f, {f * 100.0f, 300});
    engine.Frame();
    const char* axes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Aim"};
    const char* buttons[] = {"Fire1", "Fire3", "Melee", "Sprint", "Weapon", "Perks"};
    int frame = 0;
    float sum = 0;
    for (auto _ : state) {
        for (int f = 0; f < 10; ++f)
            script.TouchMove(f, {f * 100.0f + float(frame % 50), 300});
        script.MoveMouse({float(frame % 640), 200});
        if (frame % 2 == 0)
            script.PressKey(KeyCode::W);
        else
            script.ReleaseKey(KeyCode::W);
        engine.Frame();
        for (int i = 0; i < Input::touchCount(); ++i)
            sum += Input::GetTouch(i).deltaPosition.x;
        for (const char* a : axes)
            sum += Input::GetAxis(a);
        for (const char* b : buttons)
            sum += float(Input::GetButtonDown(b));
        ++frame;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_InputFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
