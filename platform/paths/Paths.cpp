#include "platform/paths/Paths.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace us::platform {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Xdg(const char* var, const char* fallbackUnderHome) {
    std::string base = Env(var);
    // The XDG rules ignore relative values.
    if (base.empty() || base[0] != '/') {
        std::string home = Env("HOME");
        base = (home.empty() ? std::string("/tmp") : home) + "/" + fallbackUnderHome;
    }
    return base + "/undead-sweep";
}

}  // namespace

Paths ResolvePaths(const std::string& dataDirFlag) {
    std::string forced = !dataDirFlag.empty() ? dataDirFlag : Env("UNDEAD_SWEEP_DATA_DIR");
    if (!forced.empty()) return {forced, forced, forced, forced};
    Paths p;
    p.data = Xdg("XDG_DATA_HOME", ".local/share");
    p.state = Xdg("XDG_STATE_HOME", ".local/state");
    p.config = Xdg("XDG_CONFIG_HOME", ".config");
    return p;
}

bool EnsureDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::Error("Cannot create folder " + dir + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace us::platform
