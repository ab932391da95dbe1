#pragma once
// Process-wide facts the game asks the engine about: platform, paths, screen and cursor.
// Headless runs keep the defaults below; the desktop app fills them from the window.
#include <string>

namespace us {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    static RuntimePlatform platform;
    static bool isEditor;
    static bool runInBackground;
    static bool isFocused;
    static int targetFrameRate;
    static NetworkReachability internetReachability;
    // Folder of every file the game writes (store, logs, analytics, caches).
    static std::string persistentDataPath;
    static std::string version;

    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    // Back to the values of a fresh process; for tests.
    static void Reset();

private:
    static bool quitRequested_;
};

struct Resolution {
    int width = 1280;
    int height = 720;
    int refreshRate = 60;
};

class SleepTimeout {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static int width;
    static int height;
    static float dpi;
    static int sleepTimeout;
    static bool fullScreen;
    static Resolution currentResolution;
    static void SetResolution(int w, int h, bool full);
    static void Reset();
};

// What the game asks of the picture; the window and the renderer follow these each frame.
class QualitySettings {
public:
    // 0 draws as fast as it can, 1 waits for the display.
    static int vSyncCount;
    // Share of the window's size the 3D views are drawn at (0.25..1).
    static float renderScale;
    static void Reset();
};

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
public:
    static CursorLockMode lockState;
    static bool visible;
    static void Reset();
};

}  // namespace us
