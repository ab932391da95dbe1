#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 when
// that is all there is), resizable, with vsync. At the end of each frame it saves a
// requested screenshot, shows the frame and pumps SDL's events, handing every one to the
// input system, which applies them at the next frame's start. F11 and Alt+Enter switch borderless desktop
// fullscreen, F12 saves a screenshot. Focus changes set Application::isFocused and are broadcast to the scene
// as "OnApplicationFocus" (bool). Each frame the window follows Cursor: a locked cursor is captured
// (relative mouse motion, the pointer hidden), a confined one kept inside the window, and
// Screen::fullScreen and QualitySettings::vSyncCount are applied when the game changes them.
#include <string>

#include "engine/core/Engine.h"

struct SDL_Window;
union SDL_Event;

namespace us {

struct WindowOptions {
    std::string title = "Undead Sweep";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
    bool hidden = false;
};

// A window and its context, opened but not yet part of an engine.
struct OpenedWindow {
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool gles = false;
    explicit operator bool() const { return window != nullptr; }
};

class WindowSystem final : public EngineSystem {
public:
    // Opens the window and makes its context current; empty, with an error line, when
    // there is no display or no suitable OpenGL.
    static OpenedWindow Open(const WindowOptions& options = {});
    // Adds the opened window to `engine`. Install it after the render system, whose GL
    // objects must go before the context does (systems are destroyed in install order).
    static WindowSystem& Install(Engine& engine, OpenedWindow window, const WindowOptions& options = {});
    static WindowSystem* Current();

    WindowSystem(SDL_Window* window, void* context, bool gles);
    ~WindowSystem() override;

    void EndFrame() override;

    void PumpEvents();
    void HandleEvent(const SDL_Event& e);
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // The context is OpenGL ES rather than desktop OpenGL.
    bool gles() const { return gles_; }
    // At the end of this frame, writes what was drawn to `path` (a new file in the
    // screenshot folder when empty) and logs where.
    void RequestScreenshot(std::string path = {});
    const std::string& lastScreenshot() const { return lastScreenshot_; }
    bool lastScreenshotOk() const { return lastScreenshotOk_; }

private:
    void RefreshSize();
    void SetFocus(bool focused);
    void ApplyCursor();

    SDL_Window* window_;
    void* context_;
    bool gles_;
    bool fullscreen_ = false;
    bool screenshotPending_ = false;
    std::string screenshotPath_;
    std::string lastScreenshot_;
    bool lastScreenshotOk_ = false;
    // What the window last applied; -1 before the first frame.
    int appliedLock_ = -1;
    int appliedVisible_ = -1;
    int appliedVsync_ = -1;
    void ApplyQuality();
};

}  // namespace us
