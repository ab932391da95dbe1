/*
 * Holds the process-wide state that the game and the engine read and write directly, with starting
 * values that stand until something overwrites them. The Reset functions assign defaults by hand,
 * so a changed default must be edited both there and at its definition.
 */
#include "engine/core/Application.h"

namespace us {

RuntimePlatform Application::platform = RuntimePlatform::LinuxPlayer;
bool Application::isEditor = false;
bool Application::runInBackground = false;
bool Application::isFocused = true;
int Application::targetFrameRate = -1;
NetworkReachability Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
std::string Application::persistentDataPath = ".";
std::string Application::version = "0.1.0";
bool Application::quitRequested_ = false;

void Application::Reset() {
    platform = RuntimePlatform::LinuxPlayer;
    isEditor = false;
    runInBackground = false;
    isFocused = true;
    targetFrameRate = -1;
    internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // Quit only ever sets this flag, so without clearing it here one test's quit would carry into
    // the next.
    quitRequested_ = false;
}

int Screen::width = 1280;
int Screen::height = 720;
float Screen::dpi = 96.0f;
int Screen::sleepTimeout = SleepTimeout::SystemSetting;
bool Screen::fullScreen = false;
// Takes its size from the defaults in Resolution, which must agree with width and height above.
Resolution Screen::currentResolution{};

// Records the size in both places so they agree; the refresh rate is left alone.
void Screen::SetResolution(int w, int h, bool full) {
    width = w;
    height = h;
    fullScreen = full;
    currentResolution.width = w;
    currentResolution.height = h;
}

int QualitySettings::vSyncCount = 1;
float QualitySettings::renderScale = 1.0f;

void QualitySettings::Reset() {
    vSyncCount = 1;
    renderScale = 1.0f;
}

void Screen::Reset() {
    // Resetting the screen covers quality too, while Application and Cursor need their own calls.
    QualitySettings::Reset();
    SetResolution(1280, 720, false);
    dpi = 96.0f;
    sleepTimeout = SleepTimeout::SystemSetting;
}

CursorLockMode Cursor::lockState = CursorLockMode::None;
bool Cursor::visible = true;

void Cursor::Reset() {
    lockState = CursorLockMode::None;
    visible = true;
}

}  // namespace us
