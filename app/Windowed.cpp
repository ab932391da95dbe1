#include "app/Windowed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Headless.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/demo/RenderDemo.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/ui/UISystem.h"
#include "engine/window/WindowSystem.h"

namespace us::app {

int RunPresentation(const Options& o) {
    content::RegisterAll();
    const bool windowed = !o.headless;
    const bool screenshot = !o.screenshot.empty();

    // A screenshot run is timed by the virtual clock, so the picture is the same each time.
    EngineOptions eo;
    if (o.seed) eo.seed = *o.seed;
    if (windowed && !screenshot) eo.clock = std::make_unique<SystemClock>();

    OpenedWindow opened;
    WindowOptions wo;
    if (windowed) {
        opened = WindowSystem::Open(wo);
        if (!opened) return kNoWindow;
    }
    Engine engine(std::move(eo));
    InputSystem::Install(engine);
    AudioOptions ao;
    if (!windowed || screenshot) ao.output = AudioOutput::Null;
    AudioSystem::Install(engine, ao);
    InstallSimulationSystems(engine);
    std::unique_ptr<RenderBackend> backend;
    if (windowed) {
        auto gl = std::make_unique<GlBackend>(opened.gles);
        Log::Info("Renderer: " + gl->name());
        backend = std::move(gl);
    }
    RenderSystem& render = RenderSystem::Install(engine, std::move(backend));
    UISystem::Install(engine);
    WindowSystem* window = windowed ? &WindowSystem::Install(engine, opened, wo) : nullptr;

    if (o.demo == "render")
        content::demo::BuildRenderDemo();
    else if (!o.levelMap.empty())
        StartLevel(o);
    else
        SceneManager::LoadScene(0);

    // Without a count a window runs until it is closed; a headless demo runs 600 frames.
    int frames = o.frames.value_or(screenshot ? 1 : (windowed ? -1 : 600));
    std::vector<double> times;
    std::vector<int> draws;
    using Clock = std::chrono::steady_clock;
    for (int i = 0; frames < 0 || i < frames; ++i) {
        if (Application::QuitRequested()) break;
        if (window && screenshot && i == frames - 1) window->RequestScreenshot(o.screenshot);
        auto t0 = Clock::now();
        engine.Frame();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        draws.push_back(render.stats().drawCalls);
    }

    double median = 0;
    int medianDraws = 0;
    if (!times.empty()) {
        auto t = times;
        std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
        median = t[t.size() / 2];
        auto d = draws;
        std::nth_element(d.begin(), d.begin() + long(d.size() / 2), d.end());
        medianDraws = d[d.size() / 2];
    }
    std::printf(
        "{\"scene\": \"%s\", \"frames\": %d, \"width\": %d, \"height\": %d, \"medianFrameMs\": %.3f, "
        "\"medianDrawCalls\": %d, \"renderer\": \"%s\"}\n",
        o.demo.empty() ? SceneManager::GetActiveScene().name().c_str() : o.demo.c_str(), int(times.size()),
        Screen::width, Screen::height, median, medianDraws, windowed ? "opengl" : "null");
    if (window && screenshot && !window->lastScreenshotOk()) {
        std::fprintf(stderr, "undead-sweep: the screenshot could not be written to %s\n",
                     o.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace us::app
