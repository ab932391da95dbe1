#pragma once
// The set-up of the tests that need a real window: a virtual display for the suite and, per
// test, an engine with input, the OpenGL renderer and a 320 x 240 window on that display.
// Skips without Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/window/WindowSystem.h"
#include "tests/window/VirtualDisplay.h"

namespace us::test {

class GlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = new VirtualDisplay(800, 600); }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }

    // Opens the window, or skips or fails the test: callers go on only if `ready()`.
    void OpenWindow() {
        if (display->display().empty())
            GTEST_SKIP() << display->why() << "; window tests need a virtual display";
        setenv("DISPLAY", display->display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        engine = std::make_unique<Engine>();
        InputSystem::Install(*engine);
        WindowOptions wo;
        wo.width = 320;
        wo.height = 240;
        wo.vsync = false;
        OpenedWindow opened = WindowSystem::Open(wo);
        ASSERT_TRUE(opened) << "no window on " << display->display();
        auto backend = std::make_unique<GlBackend>(opened.gles);
        ASSERT_TRUE(backend->ok()) << "the renderer's shaders did not build";
        render = &RenderSystem::Install(*engine, std::move(backend));
        window = &WindowSystem::Install(*engine, opened, wo);
    }
    bool ready() const { return window && !IsSkipped() && !HasFatalFailure(); }
    void TearDown() override {
        engine.reset();
        Application::Reset();
        Screen::Reset();
    }

    static inline VirtualDisplay* display = nullptr;
    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;
    WindowSystem* window = nullptr;
};

}  // namespace us::test
