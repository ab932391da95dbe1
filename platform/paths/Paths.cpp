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
    if (!dataDirFlag.empty()) return {dataDirFlag, dataDirFlag, dataDirFlag, dataDirFlag};
    if (const char* env = std::getenv("UNDEAD_SWEEP_DATA_DIR")) {
        std::string forced = env;
        // As with the XDG variables, only an absolute path counts: a relative one would put
        // the saved progress wherever the game happened to be started from.
        if (!forced.empty() && forced[0] == '/') return {forced, forced, forced, forced};
        Log::Warning(forced.empty()
                         ? std::string("UNDEAD_SWEEP_DATA_DIR is set but empty; ignored")
                         : "UNDEAD_SWEEP_DATA_DIR \"" + forced + "\" is not an absolute path; ignored");
    }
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
