/*
 * Opens an SDL window with an OpenGL context and runs it as an engine system. Open does the SDL
 * work and returns plain handles; Install hands them to the system, which destroys them at its
 * end. Events go through HandleEvent, which acts on window changes and hotkeys and then passes
 * them to the input system. The Screen, Cursor and QualitySettings statics are the shared state:
 * window changes are written to Screen, and EndFrame compares the requested settings with what was
 * last applied, so SDL is called only on a change.
 */
#include "engine/window/WindowSystem.h"

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MessageNames.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/window/Screenshot.h"

namespace us {
namespace {

// SDL reads these attributes when the context is created, so each attempt sets all three again and
// nothing of a failed attempt carries over.
SDL_GLContext TryContext(SDL_Window* w, int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    return SDL_GL_CreateContext(w);
}

}  // namespace

// Each failure undoes the steps before it and returns an empty result, so a caller has nothing to
// release.
OpenedWindow WindowSystem::Open(const WindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("No display for the window: ") + SDL_GetError());
        return {};
    }
    // Buffer sizes must be set before SDL_CreateWindow, which chooses the window's pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (!w) {
        Log::Error(std::string("The window could not be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {};
    }
    bool gles = false;
    // Desktop core 3.3 is tried first and ES 3.0 only when that fails; gles tells the two apart
    // for whoever uses the context.
    SDL_GLContext ctx = TryContext(w, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
    if (!ctx) {
        ctx = TryContext(w, SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
        gles = ctx != nullptr;
    }
    if (!ctx) {
        Log::Error(std::string("No OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {};
    }
    SDL_GL_MakeCurrent(w, ctx);
    // Interval -1 asks for adaptive vsync; SDL returns nonzero where it is not supported, and
    // plain vsync is used instead.
    if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    // Fills in the screen size before any WindowSystem exists, for code that reads it between Open
    // and Install.
    if (dw > 0 && dh > 0) {
        Screen::width = dw;
        Screen::height = dh;
    }
    return {w, ctx, gles};
}

// Takes over the window and context in opened, which the system's destructor releases. Events
// queued while the window opened are handled here, before the first EndFrame.
WindowSystem& WindowSystem::Install(Engine& engine, OpenedWindow opened, const WindowOptions& o) {
    WindowSystem* ws = engine.AddSystem<WindowSystem>(SystemSlot::kWindow, opened.window, opened.context, opened.gles);
    ws->fullscreen_ = o.fullscreen;
    Screen::fullScreen = o.fullscreen;
    ws->RefreshSize();
    ws->PumpEvents();
    return *ws;
}

WindowSystem* WindowSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<WindowSystem>() : nullptr;
}

WindowSystem::WindowSystem(SDL_Window* window, void* context, bool gles)
    : window_(window), context_(context), gles_(gles) {}

// The context goes before its window, and the video subsystem last, since both depend on it.
WindowSystem::~WindowSystem() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowSystem::RefreshSize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    // Without a drawable area the last good size stays, so Screen never takes a zero width or
    // height from here.
    if (w <= 0 || h <= 0) return;
    Screen::width = w;
    Screen::height = h;
    Screen::currentResolution.width = w;
    Screen::currentResolution.height = h;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::dpi = ddpi;
    // 0 when the display does not say; the frame cap then assumes 60.
    SDL_DisplayMode mode{};
    Screen::currentResolution.refreshRate =
        SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 ? mode.refresh_rate : 0;
    // Window size is in points and drawable size in pixels: a 1280 wide window with a 2560 wide
    // drawable gives 2.0.
    if (InputSystem* in = InputSystem::Current()) in->SetPixelsPerPoint(ww > 0 ? float(w) / float(ww) : 1.0f);
}

void WindowSystem::SetFocus(bool focused) {
    if (Application::isFocused == focused) return;
    Application::isFocused = focused;
    Log::Info(focused ? "Window focus gained" : "Window focus lost");
    // Starts only from active objects without a parent, since the broadcast itself goes down to
    // their children.
    for (GameObject* go : Engine::Get().AllObjects())
        if (!go->transform()->parent() && go->activeInHierarchy())
            go->BroadcastMessage(msg::kOnApplicationFocus, focused, SendMessageOptions::DontRequireReceiver);
}

// Sets Screen::fullScreen along with the member, so the next ApplyQuality sees no difference and
// does not toggle again.
void WindowSystem::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    Screen::fullScreen = fullscreen_;
    RefreshSize();
}

void WindowSystem::ApplyQuality() {
    // Game code asks for a mode by writing Screen::fullScreen; a difference from the window's own
    // state is that request.
    if (Screen::fullScreen != fullscreen_) {
        bool want = Screen::fullScreen;
        if (fullscreen_ != want) ToggleFullscreen();
    }
    // Any positive vSyncCount becomes 1, so going from 1 to 2 changes nothing here.
    int vsync = QualitySettings::vSyncCount > 0 ? 1 : 0;
    if (vsync != appliedVsync_) {
        appliedVsync_ = vsync;
        // Adaptive vsync where the driver has it.
        if (!vsync || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(vsync);
    }
}

// Only notes the wish; EndFrame takes the picture. A second request in the same frame replaces the
// first path, and an empty path means a generated name.
void WindowSystem::RequestScreenshot(std::string path) {
    screenshotPending_ = true;
    screenshotPath_ = std::move(path);
}

void WindowSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                RefreshSize();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                SetFocus(false);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                SetFocus(true);
            break;
        case SDL_KEYDOWN:
            // Held keys repeat, which would flip fullscreen over and over. The break leaves only
            // the switch, so the input system still gets the repeat.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                 (e.key.keysym.mod & KMOD_ALT)))
                ToggleFullscreen();
            else if (e.key.keysym.sym == SDLK_F12)
                RequestScreenshot();
            break;
        default:
            break;
    }
    if (InputSystem* in = InputSystem::Current()) in->HandleEvent(e);
}

void WindowSystem::ApplyCursor() {
    const int lock = int(Cursor::lockState), visible = Cursor::visible ? 1 : 0;
    // Locked uses relative mouse mode and Confined grabs the window; any other state turns both
    // off.
    if (lock != appliedLock_) {
        appliedLock_ = lock;
        SDL_SetRelativeMouseMode(Cursor::lockState == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(window_, Cursor::lockState == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
    if (visible != appliedVisible_) {
        appliedVisible_ = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void WindowSystem::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e);
}

void WindowSystem::EndFrame() {
    // The picture is read before the swap, because the back buffer's content is undefined
    // afterwards.
    if (screenshotPending_) {
        screenshotPending_ = false;
        std::string path = screenshotPath_.empty() ? Screenshot::NextPath() : screenshotPath_;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        RenderSystem* rs = RenderSystem::Current();
        lastScreenshotOk_ =
            rs && rs->backend().ReadPixels(w, h, rgba) && Screenshot::WritePng(path, w, h, rgba);
        // The path is kept on failure too, so lastScreenshotOk_ has to be read along with it.
        lastScreenshot_ = path;
        if (lastScreenshotOk_) Log::Info("Screenshot saved: " + path);
    }
    SDL_GL_SwapWindow(window_);
    ApplyQuality();
    ApplyCursor();
    // Pumped last, so the input system has these events before the next frame begins.
    PumpEvents();
}

}  // namespace us
