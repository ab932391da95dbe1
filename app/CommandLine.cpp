#include "app/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <iostream>

#include "app/Headless.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "platform/paths/Paths.h"

namespace us::app {
namespace {

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            out = T(std::stod(s, &used));
            return used == s.size();
        } catch (...) {
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

}  // namespace

std::string Usage() {
    return "Usage: undead-sweep [options]\n"
           "  --headless         run without a window, on the virtual clock\n"
           "  --frames N         run N frames, then exit (headless)\n"
           "  --seconds S        run S seconds of game time, then exit (headless)\n"
           "  --seed N           seed the game's random numbers\n"
           "  --data-dir DIR     keep every file the game writes in DIR\n"
           "  --help             print this help\n"
           "  --version          print the version\n";
}

std::optional<std::string> Parse(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0) return "--frames needs a count of frames";
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !ParseNumber(v, s) || s < 0) return "--seconds needs a number of seconds";
            o.seconds = s;
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(v) || !ParseNumber(v, s)) return "--seed needs a whole number";
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return "--data-dir needs a folder";
            o.dataDir = v;
        } else {
            return "unknown option: " + a;
        }
    }
    if (o.frames && o.seconds) return "--frames and --seconds cannot be used together";
    return std::nullopt;
}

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
        std::cout << "undead-sweep " << Application::version << "\n";
        return 0;
    }
    auto paths = platform::ResolvePaths(o.dataDir);
    if (!platform::EnsureDir(paths.data)) return 1;
    Application::persistentDataPath = paths.data;
    if (platform::EnsureDir(paths.state)) Log::OpenFile(paths.state);

    if (!o.headless) {
        std::cerr << "undead-sweep: this build has no window yet; running headless\n";
        o.headless = true;
    }
    return RunHeadless(o);
}

}  // namespace us::app
