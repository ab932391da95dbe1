#include "platform/prefs/PreferencesBackups.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace us {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "store-";
// A backup being written; the list never shows it, and the next backup sweeps it away.
constexpr std::string_view kPartial = ".partial-";

fs::path Folder(const std::string& dataDir) {
    return fs::path(dataDir) / PreferencesBackups::kFolder;
}

std::string DatedName(std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d-%H%M%S", &tm);
    return std::string(kPrefix) + buf;
}

// A name the list accepts: no separators or dots, so it never leaves the backup folder.
bool PlainName(const std::string& name) {
    return name.starts_with(kPrefix) && name.find_first_of("/\\.") == std::string::npos;
}

// Oldest first: the dated part sorts by time, and a suffix "-2" after the bare name.
bool Older(const std::string& a, const std::string& b) {
    const size_t dated = kPrefix.size() + 17;
    std::string da = a.substr(0, dated), db = b.substr(0, dated);
    if (da != db) return da < db;
    auto suffix = [&](const std::string& s) {
        return s.size() > dated ? std::atoi(s.c_str() + dated + 1) : 1;
    };
    return suffix(a) < suffix(b);
}

// Makes a rename in `folder` durable before anything relies on it.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// What kills left behind of earlier backups.
void SweepPartials(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> partials;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().starts_with(kPartial)) partials.push_back(e.path());
    for (const fs::path& p : partials)
        fs::remove_all(p, ec);
}

}  // namespace

std::vector<std::string> PreferencesBackups::List(const std::string& dataDir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Folder(dataDir), ec)) {
        std::string name = e.path().filename().string();
        if (e.is_directory() && PlainName(name) && fs::exists(e.path() / Preferences::kFileName))
            out.push_back(name);
    }
    std::sort(out.begin(), out.end(), Older);
    return out;
}

std::string PreferencesBackups::Make(const Preferences& store, const std::string& dataDir,
                                     std::chrono::system_clock::time_point now) {
    std::error_code ec;
    fs::create_directories(Folder(dataDir), ec);
    std::string base = DatedName(now), name = base;
    for (int n = 2; fs::exists(Folder(dataDir) / name); ++n)
        name = base + "-" + std::to_string(n);
    fs::path dir = Folder(dataDir) / name;
    SweepPartials(Folder(dataDir));
    // Written aside and given its name once complete: a kill part way leaves no backup that
    // would restore an empty or partial store.
    fs::path partial = Folder(dataDir) / (std::string(kPartial) + name);
    if (!fs::create_directories(partial, ec)) {
        Log::Error("Store backup " + dir.string() + " could not be made: " + ec.message());
        return {};
    }
    {
        auto copy = Preferences::Open(partial.string());
        for (const auto& [key, value] : store.Entries())
            copy->Set(key, value);
        if (!copy->Save()) {
            copy.reset();
            fs::remove_all(partial, ec);
            Log::Error("Store backup " + dir.string() + " could not be written");
            return {};
        }
    }
    fs::rename(partial, dir, ec);
    if (ec) {
        Log::Error("Store backup " + dir.string() + " could not be named: " + ec.message());
        fs::remove_all(partial, ec);
        return {};
    }
    SyncFolder(Folder(dataDir));
    std::vector<std::string> all = List(dataDir);
    for (size_t i = 0; i + kKeep < all.size(); ++i)
        fs::remove_all(Folder(dataDir) / all[i], ec);
    return name;
}

bool PreferencesBackups::Restore(Preferences& store, const std::string& dataDir, const std::string& name,
                                 std::string& error) {
    std::vector<std::string> all = List(dataDir);
    if (!PlainName(name) || std::find(all.begin(), all.end(), name) == all.end()) {
        error = "no backup named " + name;
        return false;
    }
    Preferences::Snapshot snap = Preferences::Read((Folder(dataDir) / name).string(), true);
    if (snap.state != Preferences::Snapshot::State::Sound) {
        error = "backup " + name + " cannot be read" + (snap.reason.empty() ? "" : ": " + snap.reason);
        return false;
    }
    // Left by a kill in an older build's backup: restoring it would wipe the store.
    if (snap.values.empty()) {
        error = "backup " + name + " holds no values";
        return false;
    }
    store.DeleteAll();
    for (const auto& [key, value] : snap.values)
        store.Set(key, value);
    return true;
}

}  // namespace us
