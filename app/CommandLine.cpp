/*
 * Turns the command line into an Options value and runs the program with it. One table of flags
 * drives both halves: Parse looks each argument up there and lets the entry check and store its
 * value, while Usage prints the same entries as help. Main then takes the quit signals and the
 * data folder's lock, sets the paths, opens the log and the services, and hands over to the
 * windowed or the headless run. Errors travel as optional text, so an empty optional means
 * success.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <iostream>

#include "app/Headless.h"
#include "app/QuitSignals.h"
#include "app/Systems.h"
#include "app/Windowed.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/window/Screenshot.h"
#include "game/data/SavedState.h"
#include "game/player/ZPlayerInput.h"
#include "platform/paths/DataFolderLock.h"
#include "platform/paths/Paths.h"

namespace us::app {
namespace {

// Plain decimal only: digits with at most one point. Exponents, hexadecimal, signs, "inf"
// and "nan" are refused before any conversion, so what is accepted reads the same in every
// locale and can only be finite.
bool IsDecimal(const std::string& s, bool allowPoint) {
    // `digit` is what refuses "" and ".", which hold no forbidden character. With a point allowed,
    // ".5" and "5." pass, and "1.2.3" fails at its second point.
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && allowPoint && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// from_chars reports a value that does not fit, so "2147483648" is refused although it is all
// digits, and `out` then keeps what it held.
bool ParseWhole(const std::string& s, int& out) {
    if (!IsDecimal(s, false)) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The type of `out` picks this overload, which takes the full 64-bit range: 18446744073709551615
// passes and one more is refused.
bool ParseWhole(const std::string& s, uint64_t& out) {
    if (!IsDecimal(s, false)) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Accepts a fraction such as "0.25" but checks no range beyond what a double can hold; the caller
// sets the limits.
bool ParseDecimal(const std::string& s, double& out) {
    if (!IsDecimal(s, true)) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    return ec == std::errc() && p == s.data() + s.size();
}

// A flag whose value is a file name, stored in `field`.
auto FileFlag(std::string Options::*field, std::string flag) {
    // The member pointer and the name are captured by copy, because the function lives on in the
    // flag table long after this call has returned.
    return [field, flag](Options& o, const std::string& v) -> std::optional<std::string> {
        if (v.empty()) return flag + " needs a file name";
        o.*field = v;
        return std::nullopt;
    };
}

// One flag: its names, the name of its value (none for a switch), its help line, and what
// it does to the options; a returned text is the error to report.
struct Flag {
    // Usage prints only the first name; Parse accepts each of them.
    std::vector<std::string> names;
    // Also tells Parse whether to consume the next argument: an empty name means the flag stands
    // alone.
    std::string value;
    std::string help;
    // A switch is handed an empty text. An entry with a value checks it before it stores anything,
    // so a refused value leaves the options as they were.
    std::function<std::optional<std::string>(Options&, const std::string&)> apply;
};

// A flag without a value that turns `field` on.
auto Switch(bool Options::*field) {
    return [field](Options& o, const std::string&) -> std::optional<std::string> {
        o.*field = true;
        return std::nullopt;
    };
}

const std::vector<Flag>& Flags() {
    // Built on the first call and kept until the program ends, so the pointer Parse takes to an
    // entry stays valid.
    static const std::vector<Flag> flags = {
        {{"--headless"}, "", "run without a window, on the virtual clock", Switch(&Options::headless)},
        {{"--frames"},
         "N",
         "run N frames, then exit",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             int n = 0;
             // "0" gets through ParseWhole and is stopped here; "-5" already failed there on its
             // sign. The upper limit works out at 5184000.
             if (!ParseWhole(v, n) || n < 1 || n > kMaxFrames)
                 return "--frames needs a whole number of frames from 1 to " + std::to_string(kMaxFrames);
             o.frames = n;
             return std::nullopt;
         }},
        {{"--seconds"},
         "S",
         "run S seconds of game time, then exit (headless; a level ends sooner when won or lost)",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             double s = 0;
             if (!ParseDecimal(v, s) || s < kMinSeconds || s > kMaxSeconds)
                 return "--seconds needs a decimal number of seconds from 0.001 to " +
                        std::to_string(int(kMaxSeconds));
             o.seconds = s;
             return std::nullopt;
         }},
        {{"--seed"},
         "N",
         "seed the game's random numbers",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             uint64_t s = 0;
             if (!ParseWhole(v, s)) return "--seed needs a whole number";
             // Held in an optional, so a seed of 0 still differs from no seed at all, for which
             // RunSeed takes the engine's own.
             o.seed = s;
             return std::nullopt;
         }},
        {{"--data-dir"},
         "DIR",
         "keep every file the game writes in DIR",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             if (v.empty()) return "--data-dir needs a folder";
             o.dataDir = v;
             return std::nullopt;
         }},
        {{"--demo"},
         "NAME",
         "show a demonstration scene instead of the game (render, gore)",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             if (v != "render" && v != "gore") return "--demo knows only: render, gore";
             o.demo = v;
             return std::nullopt;
         }},
        {{"--screenshot"},
         "FILE",
         "write a PNG of the window after the last frame, then exit",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             if (v.empty()) return "--screenshot needs a file name";
             o.screenshot = v;
             return std::nullopt;
         }},
        {{"--window"},
         "WxH",
         "open the window at W by H pixels (as 1280x720)",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // Splits at the first 'x': "1280x720" gives "1280" and "720", while "1280x720x2"
             // leaves "720x2", which ParseWhole refuses. The limits are compared only once both
             // halves have parsed.
             size_t x = v.find('x');
             int w = 0, h = 0;
             if (x == std::string::npos || !ParseWhole(v.substr(0, x), w) ||
                 !ParseWhole(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                 return "--window needs a size from 64x64 to 16384x16384, as in 1280x720";
             o.windowWidth = w;
             o.windowHeight = h;
             return std::nullopt;
         }},
        {{"--level"},
         "MAP:ZONE",
         "start in zone ZONE of map MAP instead of the main menu",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // Splits at the last colon, so a map name may hold colons itself: "a:b:2" is zone 2
             // of "a:b". An empty name is refused because an empty levelMap means that no level
             // was asked for. Whether the map and zone exist is left to CheckLevel.
             size_t colon = v.rfind(':');
             int zone = 0;
             if (colon == std::string::npos || colon == 0 || !ParseWhole(v.substr(colon + 1), zone))
                 return "--level needs a map and a zone, as in map1:0";
             o.levelMap = v.substr(0, colon);
             o.levelZone = zone;
             return std::nullopt;
         }},
        {{"--input"},
         "FILE",
         "replay the input recording FILE, frame by frame",
         FileFlag(&Options::inputFile, "--input")},
        {{"--record"},
         "FILE",
         "record the input of this run to FILE",
         FileFlag(&Options::recordFile, "--record")},
        {{"--events"},
         "FILE",
         "write each game event to FILE as a line of JSON",
         FileFlag(&Options::eventsFile, "--events")},
        {{"--dump-ui"},
         "FILE",
         "write the visible UI to FILE as JSON after the last frame",
         FileFlag(&Options::dumpUiFile, "--dump-ui")},
        {{"--verbose"}, "", "write debug lines to the log", Switch(&Options::verbose)},
        {{"--offline"},
         "",
         "run as without a network: adverts, consent, tuning and review fail",
         Switch(&Options::offline)},
        {{"--ads"},
         "ANSWER",
         "a scripted advert network: fill, nofill, never or offline",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // Refusing the empty text matters here, since an empty `ads` stands for the desktop's
             // own adverts. The same holds for `consent` below.
             if (v != "fill" && v != "nofill" && v != "never" && v != "offline")
                 return "--ads needs fill, nofill, never or offline";
             o.ads = v;
             return std::nullopt;
         }},
        {{"--consent"},
         "ANSWER",
         "scripted consent: accept, refuse or required (never answered)",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             if (v != "accept" && v != "refuse" && v != "required")
                 return "--consent needs accept, refuse or required";
             o.consent = v;
             return std::nullopt;
         }},
        {{"--touch"}, "", "show the touch controls (the left button is a finger)", Switch(&Options::touch)},
        {{"--autoplay"}, "", "a built-in player plays the level", Switch(&Options::autoplay)},
        {{"--games-signed-out"},
         "",
         "the achievements and leaderboard service refuses to sign in",
         Switch(&Options::signInFails)},
        {{"--help", "-h"}, "", "print this help", Switch(&Options::help)},
        {{"--version"}, "", "print the version", Switch(&Options::version)},
    };
    return flags;
}

// The program's version and the data version the main menu shows in its corner.
std::string VersionText() {
    return Application::version + " (data v" + std::to_string(SavedState::kGameVersion) + ")";
}

}  // namespace

std::string Usage() {
    auto left = [](const Flag& f) { return "  " + f.names.front() + (f.value.empty() ? "" : " " + f.value); };
    size_t width = 0;
    // The widest left part plus two spaces sets the column where the help texts start. "
    // --games-signed-out" is 20 characters, so the column is 22 and "  --seed N" gets 12 spaces.
    for (const Flag& f : Flags())
        width = std::max(width, left(f).size() + 2);
    std::string out = "Usage: undead-sweep [options]\n";
    for (const Flag& f : Flags()) {
        std::string l = left(f);
        l.resize(width, ' ');
        out += l + f.help + "\n";
    }
    return out;
}

// Works from left to right and stops at the first error, by which time `o` already holds the flags
// before it. A flag given twice keeps its last value.
std::optional<std::string> Parse(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
            for (const std::string& n : f.names)
                if (n == a) flag = &f;
        if (!flag) return "unknown option: " + a;
        std::string v;
        if (!flag->value.empty()) {
            if (i + 1 >= args.size()) {
                // The flag's own message for a missing value, as for a bad one.
                Options scratch;
                // Applied to a scratch copy, so that asking for the message cannot change the
                // caller's options.
                auto err = flag->apply(scratch, "");
                return err ? *err : a + " needs a value";
            }
            // The next argument is the value whatever it looks like: "--seed --headless" hands
            // "--headless" to --seed, which refuses it as no number.
            v = args[++i];
        }
        if (auto err = flag->apply(o, v)) return err;
    }
    // Rules that join two flags wait until the loop is over, so the order on the command line
    // makes no difference.
    if (o.frames && o.seconds) return "--frames and --seconds cannot be used together";
    if (!o.screenshot.empty() && o.headless) return "--screenshot needs a window; drop --headless";
    return std::nullopt;
}

// Returns 0 after help or version, 2 for a bad command line or level, 1 when the data folder
// cannot be made, kExitDataFolderInUse when it is taken, and otherwise what the run returns. Help
// and version leave before any folder is touched.
int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    if (auto error = Parse(args, o)) {
        std::cerr << "undead-sweep: " << *error << "\n" << Usage();
        return 2;
    }
    if (o.help) {
        std::cout << Usage();
        return 0;
    }
    if (o.version) {
        std::cout << "undead-sweep " << VersionText() << "\n";
        return 0;
    }
    // Before SDL starts, which keeps a handler that is already there.
    QuitSignals quitSignals;
    auto paths = platform::ResolvePaths(o.dataDir);
    if (!platform::EnsureDir(paths.data)) return 1;
    // One copy per data folder, from before its log is opened: two copies would each save
    // over the other's progress.
    std::string inUse;
    // Held until Main returns. It is declared before `closer`, and locals are destroyed in
    // reverse, so the services save and close while the folder is still locked.
    auto folderLock = platform::DataFolderLock::Acquire(paths.data, inUse);
    if (!folderLock) {
        Log::Error("undead-sweep: another copy of the game is running: " + inUse +
                   "; close it first, or start this one with another --data-dir");
        return kExitDataFolderInUse;
    }
    Application::persistentDataPath = paths.data;
    Screenshot::folder = paths.pictures;
    InputSystem::configFolder = paths.config;
    if (o.verbose) Log::SetLevel(LogLevel::Debug);
    if (o.touch) ZPlayerInput::touchControlsAsked = true;
    // Unlike the data folder, a missing state folder does not stop the run; it only goes without a
    // log file.
    if (platform::EnsureDir(paths.state)) Log::OpenFile(paths.state);
    // RunSeed gives the seed really used, so the log names it even when --seed was not given.
    Log::Started(VersionText(), RunSeed(o), paths.data);
    ServiceChoice services;
    services.configDir = paths.config;
    services.offline = o.offline;
    services.ads = o.ads;
    services.consent = o.consent;
    OpenServices(paths.data, !o.signInFails && !o.offline, services);
    // Closes the services on every return below, the one for an unknown level included.
    struct Closer {
        ~Closer() { CloseServices(); }
    } closer;

    if (!o.levelMap.empty() && !CheckLevel(o)) return 2;
    // A demonstration scene goes this way even with --headless.
    if (!o.headless || !o.demo.empty()) {
        int rc = RunPresentation(o);
        // kNoWindow is the one result that does not end the program: without a screenshot to take,
        // the run goes on headless.
        if (rc != kNoWindow) return rc;
        if (!o.screenshot.empty()) {
            std::cerr << "undead-sweep: no window could be opened, so no screenshot can be taken\n";
            return 1;
        }
        std::cerr << "undead-sweep: no window could be opened; running headless\n";
        // Keeps the options true to what now happens: RunFiles::Open, for one, adopts a
        // recording's screen size only when this is set.
        o.headless = true;
    }
    return RunHeadless(o);
}

}  // namespace us::app
