#include "app/Windowed.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "app/FramePacer.h"
#include "app/Headless.h"
#include "app/QuitSignals.h"
#include "app/AutoPlay.h"
#include "app/RunFiles.h"
#include "app/Summary.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/demo/GoreDemo.h"
#include "content/demo/RenderDemo.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/ui/UISystem.h"
#include "engine/window/WindowSystem.h"
#include "game/data/PrefKeys.h"

namespace us::app {

int RunPresentation(const Options& o) {
    content::RegisterAll();
    const bool windowed = !o.headless;
    const bool screenshot = !o.screenshot.empty();

    // A screenshot run is timed by the virtual clock, so the picture is the same each time;
    // so are runs that record or replay input, so that a session played in a window
    // replays frame for frame headless. The pacer keeps them near real time.
    const bool scripted = screenshot || !o.recordFile.empty() || !o.inputFile.empty();
    EngineOptions eo;
    eo.seed = RunSeed(o);
    if (windowed && !scripted) eo.clock = std::make_unique<SystemClock>();

    OpenedWindow opened;
    WindowOptions wo;
    if (o.windowWidth > 0) {
        wo.width = o.windowWidth;
        wo.height = o.windowHeight;
    }
    if (windowed) {
        opened = WindowSystem::Open(wo);
        if (!opened) return kNoWindow;
    }
    Engine engine(std::move(eo));
    WorldBackends backends;
    if (windowed && !screenshot) backends.audio = AudioOutput::Auto;
    if (windowed) {
        auto gl = std::make_unique<GlBackend>(opened.gles);
        Log::Info("Renderer: " + gl->name());
        backends.render = std::move(gl);
    }
    RenderSystem& render = InstallWorld(engine, std::move(backends));
    if (o.autoplay) AutoPlay::Install(engine);
    WindowSystem* window = windowed ? &WindowSystem::Install(engine, opened, wo) : nullptr;
    RunFiles files;
    if (int rc = files.Open(o)) return rc;
    // A scripted run keeps to its virtual frame time, paused or not; a screenshot does not wait.
    int rate = 0;
    if (windowed && scripted && !screenshot) {
        rate = int(std::lround(1.0 / EngineOptions{}.frameTime));
    } else if (windowed && !screenshot) {
        rate = FramePacer::RateFor(prefs::kFrameRateCap.Get(), Screen::currentResolution.refreshRate);
    }
    FramePacer pacer(rate);

    if (o.demo == "render")
        content::demo::BuildRenderDemo();
    else if (o.demo == "gore")
        content::demo::BuildGoreDemo();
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
        if (Application::QuitRequested() || QuitSignals::Received()) break;
        if (window && screenshot && i == frames - 1) window->RequestScreenshot(o.screenshot);
        auto t0 = Clock::now();
        engine.Frame();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        draws.push_back(render.stats().drawCalls);
        // The pause's time scale is 0.00001; the perk panel's slow motion (0.05) is play.
        bool idle = !scripted && (!Application::isFocused || Time::timeScale < 0.001f);
        pacer.Wait(idle);
    }
    bool written = files.Finish();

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
    // The headless run's summary, then how the window drew it.
    RunFacts facts{o.levelMap, o.levelZone, RunSeed(o), int(times.size())};
    nlohmann::ordered_json summary =
        o.levelMap.empty() || !o.demo.empty() ? SceneSummary(facts) : LevelSummary(facts);
    if (!o.demo.empty()) summary["scene"] = o.demo;
    summary["width"] = Screen::width;
    summary["height"] = Screen::height;
    summary["medianFrameMs"] = Rounded(median);
    summary["medianDrawCalls"] = medianDraws;
    summary["frameCap"] = pacer.rate();
    summary["renderer"] = windowed ? "opengl" : "null";
    // A headless or counted run asked for its outcome; a window played until closed did not:
    // its frame times are a debug detail, not a line printed on every exit.
    if (!windowed || o.frames || screenshot)
        std::cout << summary.dump() << std::endl;
    else
        Log::Debug("Run summary: " + summary.dump());
    if (window && screenshot && !window->lastScreenshotOk()) {
        std::fprintf(stderr, "undead-sweep: the screenshot could not be written to %s\n",
                     o.screenshot.c_str());
        return 1;
    }
    return written ? 0 : 1;
}

}  // namespace us::app
