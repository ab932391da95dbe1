#pragma once
// The game executable's flags and its entry point.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace us::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::optional<uint64_t> seed;
    std::string dataDir;
    // A demonstration scene to show instead of the game ("render").
    std::string demo;
    // Write a PNG of the window after the last frame (--frames, default 1) and exit.
    std::string screenshot;
    // Size of the window's drawable area; zero keeps the default.
    int windowWidth = 0, windowHeight = 0;
    // Start in this zone of this map ("map1:2") instead of the main menu.
    std::string levelMap;
    int levelZone = 0;
    // The desktop games platform refuses every sign-in (to try the game signed out).
    bool signInFails = false;
    bool verbose = false;
    // Every network-backed service fails as it does without a network.
    bool offline = false;
    // The scripted advert network ("fill", "nofill", "never", "offline") and consent
    // ("accept", "refuse", "required") in place of the desktop's; empty: the desktop's.
    std::string ads;
    std::string consent;
    // Show the on-screen touch controls even without a touch screen.
    bool touch = false;
    // A built-in player plays the level through the named inputs; a headless run of it ends
    // when the level is won or lost.
    bool autoplay = false;
    // Scripted runs: replay this input recording, record the input to this file, write the
    // game events as JSON lines, and write the visible UI as JSON after the last frame.
    std::string inputFile;
    std::string recordFile;
    std::string eventsFile;
    std::string dumpUiFile;
};

// The longest run --frames and --seconds allow: a day of play at 60 frames a second.
inline constexpr int kMaxFrames = 24 * 60 * 60 * 60;
inline constexpr double kMaxSeconds = 24 * 60 * 60;
// The shortest --seconds: one millisecond.
inline constexpr double kMinSeconds = 0.001;

// The exit code when another copy of the game is using the data folder.
inline constexpr int kExitDataFolderInUse = 3;

// Fills `out`; on a bad command line returns the message to print with the usage.
std::optional<std::string> Parse(const std::vector<std::string>& args, Options& out);
std::string Usage();
int Main(int argc, char** argv);

}  // namespace us::app
