// The window's own keys and events on a real (virtual) display: F11 and Alt+Enter switch
// fullscreen, F12 saves a screenshot to the pictures folder and logs where, and focus
// changes reach the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/window/GlWindow.h"

// The GL driver keeps allocations past exit that are not the game's to free.
extern "C" const char* __asan_default_options() {
    // AddressSanitizer's runtime looks this function up by its C name at start-up; settings in
    // ASAN_OPTIONS still take precedence.
    return "detect_leaks=0";
}

namespace us::test {
namespace {
namespace fs = std::filesystem;

// Keeps every focus message in order of arrival, so a test can see repeats as well as the final
// state.
class FocusListener : public Component {
public:
    std::vector<bool> heard;
    void OnApplicationFocus(bool focused) { heard.push_back(focused); }
    static void Messages(MessageTable& m) { m.On("OnApplicationFocus", &FocusListener::OnApplicationFocus); }
};

SDL_Event Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

class WindowEvents : public GlWindowTest {
protected:
    // The environment is set before the window opens, so that the pictures folder is looked up
    // under `home` and not in the real user's. When OpenWindow skips or fails fatally, GoogleTest
    // leaves out the test body, which is why the tests use `window` without asking `ready()`.
    void SetUp() override {
        home = fs::temp_directory_path() / ("us_window_events_" + std::to_string(getpid()));
        fs::create_directories(home / "Pictures");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        OpenWindow();
    }
    // The engine goes first, while its folder still exists. The error code keeps a failed removal
    // from throwing.
    void TearDown() override {
        GlWindowTest::TearDown();
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    fs::path home;
};

// `fullscreen` is the state expected after the key, not whether the key switches it.
struct FullscreenStep {
    const char* what;
    SDL_Event key;
    bool fullscreen;
};

TEST_F(WindowEvents, F11AndAltEnterSwitchFullscreen) {
    ASSERT_FALSE(window->fullscreen());
    // The steps share one window and build on each other, so their order matters: on, still on,
    // off, still off, on, off. Moving or dropping a switching step turns round the expected values
    // after it.
    for (const FullscreenStep& s : {
             FullscreenStep{"F11", Key(SDLK_F11), true},
             FullscreenStep{"a held key's repeats do nothing", Key(SDLK_F11, KMOD_NONE, true), true},
             FullscreenStep{"Alt+Enter", Key(SDLK_RETURN, KMOD_LALT), false},
             FullscreenStep{"Enter alone", Key(SDLK_RETURN), false},
             FullscreenStep{"right Alt with the keypad's Enter", Key(SDLK_KP_ENTER, KMOD_RALT), true},
             FullscreenStep{"F11 again", Key(SDLK_F11), false},
         }) {
        // No frame runs between the key and the checks: the switch has to show at once, in the
        // window and in `Screen` alike.
        window->HandleEvent(s.key);
        EXPECT_EQ(window->fullscreen(), s.fullscreen) << s.what;
        EXPECT_EQ(Screen::fullScreen, s.fullscreen) << s.what;
    }
}

TEST_F(WindowEvents, F12SavesAPngInThePicturesFolderAndLogsItsPath) {
    LogCapture log;
    window->HandleEvent(Key(SDLK_F12));
    engine->Frame();
    ASSERT_TRUE(window->lastScreenshotOk());
    fs::path shot = window->lastScreenshot();
    EXPECT_EQ(shot.parent_path(), home / "Pictures");
    EXPECT_EQ(shot.extension(), ".png");
    EXPECT_GT(fs::file_size(shot), 0u);
    EXPECT_TRUE(log.Contains("Screenshot saved: " + shot.string(), LogLevel::Info));

    // A second one in the same second gets a name of its own.
    window->HandleEvent(Key(SDLK_F12));
    engine->Frame();
    EXPECT_NE(fs::path(window->lastScreenshot()), shot);
    EXPECT_TRUE(fs::exists(window->lastScreenshot()));
}

TEST_F(WindowEvents, FocusChangesAreReportedToTheGame) {
    FocusListener* listener = nullptr;
    {
        BuildScope scope;
        GameObject* root = GameObject::Create("Root");
        listener = GameObject::Create("Child", root->transform())->AddComponent<FocusListener>();
    }
    LogCapture log;
    // Three events make two messages: the first loss is heard, the second changes nothing, and the
    // gain is heard. This relies on the game counting as focused at the start.
    for (bool gained : {false, false, true})
        window->HandleEvent(Focus(gained));
    EXPECT_EQ(listener->heard, (std::vector<bool>{false, true})) << "each change once, to children too";
    EXPECT_TRUE(Application::isFocused);
    EXPECT_TRUE(log.Contains("Window focus lost", LogLevel::Info));
    EXPECT_TRUE(log.Contains("Window focus gained", LogLevel::Info));
}

TEST_F(WindowEvents, TheWindowCapturesALockedCursorAndHidesAnInvisibleOne) {
    struct Step {
        CursorLockMode lock;
        bool visible;
    };
    // All four pairs of lock and visibility, since each setting must act without regard to the
    // other; a locked cursor may be visible.
    for (Step s : {Step{CursorLockMode::Locked, false}, Step{CursorLockMode::None, true},
                   Step{CursorLockMode::None, false}, Step{CursorLockMode::Locked, true}}) {
        // Gives each pair its own number in a failure message: visibility is the lowest bit and
        // the lock state sits above it.
        SCOPED_TRACE(int(s.lock) * 2 + int(s.visible));
        Cursor::lockState = s.lock;
        Cursor::visible = s.visible;
        // The cursor fields are plain settings; the frame has to run before SDL is asked whether
        // they were applied.
        engine->Frame();
        EXPECT_EQ(SDL_GetRelativeMouseMode() == SDL_TRUE, s.lock == CursorLockMode::Locked);
        // SDL_QUERY only reads the cursor's state, so the check does not disturb the next step.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, s.visible);
    }
}

}  // namespace
}  // namespace us::test
