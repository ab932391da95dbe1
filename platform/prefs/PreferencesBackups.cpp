#include "platform/prefs/PreferencesBackups.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace us {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "store-";
// A backup being written, and one being removed; the list never shows them, and the next
// backup sweeps away what a kill left of them.
constexpr std::string_view kPartial = ".partial-";
constexpr std::string_view kRemoving = ".removing-";
// The width of the number in a backup's name; older builds named theirs by a 4-digit year.
constexpr size_t kNumberDigits = 6;

fs::path Folder(const std::string& dataDir) {
    return fs::path(dataDir) / PreferencesBackups::kFolder;
}

std::string NumberedName(uint64_t number, std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*llu-%s", int(kNumberDigits), static_cast<unsigned long long>(number),
                  date);
    return std::string(kPrefix) + buf;
}

// A name the list accepts: no separators or dots, so it never leaves the backup folder.
bool PlainName(const std::string& name) {
    return name.starts_with(kPrefix) && name.find_first_of("/\\.") == std::string::npos;
}

// Where a backup stands among the others. The clock may be set back, so numbered backups
// go by their number; those of older builds, named by their date alone ("store-2026-12-24-
// 235900", then "-2", "-3"... for the same second), go before them, by date and suffix.
struct Order {
    bool numbered = false;
    uint64_t number = 0;
    std::string dated;
    int suffix = 1;
    auto operator<=>(const Order&) const = default;
};

Order OrderOf(std::string_view name) {
    name.remove_prefix(std::min(name.size(), kPrefix.size()));
    Order o;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), o.number);
    size_t digits = size_t(end - name.data());
    if (ec == std::errc() && digits >= kNumberDigits && (digits == name.size() || name[digits] == '-')) {
        o.numbered = true;
        return o;
    }
    o.number = 0;
    constexpr size_t kDated = 17;
    o.dated = std::string(name.substr(0, kDated));
    if (name.size() > kDated + 1) o.suffix = std::atoi(std::string(name.substr(kDated + 1)).c_str());
    return o;
}

bool Older(const std::string& a, const std::string& b) {
    return OrderOf(a) < OrderOf(b);
}

// Makes a rename in `folder` durable before anything relies on it.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Removes what kills left of earlier backups and removals; returns the next free number.
uint64_t SweepAndNumber(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    uint64_t next = 1;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        bool leftover = name.starts_with(kPartial) || name.starts_with(kRemoving);
        if (leftover) leftovers.push_back(e.path());
        std::string_view bare = name;
        if (name.starts_with(kPartial)) bare.remove_prefix(kPartial.size());
        if (name.starts_with(kRemoving)) bare.remove_prefix(kRemoving.size());
        if (!bare.starts_with(kPrefix)) continue;
        if (Order o = OrderOf(bare); o.numbered) next = std::max(next, o.number + 1);
    }
    for (const fs::path& p : leftovers)
        fs::remove_all(p, ec);
    return next;
}

// Renamed away first, so that a kill part way through never leaves half a backup listed.
void Remove(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::path away = folder / (std::string(kRemoving) + name);
    fs::rename(folder / name, away, ec);
    fs::remove_all(ec ? folder / name : away, ec);
}

// Keeps `made` and the newest others up to kKeep. A backup that holds nothing (a copy of an
// empty store, or what a kill left in an older build) keeps nothing and counts for nothing.
void Prune(const std::string& dataDir, const std::string& made) {
    const fs::path folder = Folder(dataDir);
    std::vector<std::string> all = PreferencesBackups::List(dataDir);
    int kept = 1;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (*it == made) continue;
        Preferences::Snapshot snap = Preferences::Read((folder / *it).string());
        bool empty = snap.state == Preferences::Snapshot::State::Sound && snap.values.empty();
        if (!empty && kept < PreferencesBackups::kKeep)
            ++kept;
        else
            Remove(folder, *it);
    }
}

}  // namespace

std::vector<std::string> PreferencesBackups::List(const std::string& dataDir, std::string* error) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator entries(Folder(dataDir), ec);
    // No backup made yet is no fault; a folder that cannot be looked into is, or a list
    // that comes back empty would say there is nothing to restore.
    if (ec && ec != std::errc::no_such_file_or_directory && error) {
        std::error_code ignored;
        if (fs::exists(dataDir, ignored) && !fs::is_directory(dataDir, ignored))
            *error = "the data folder " + dataDir + " is a file, not a folder";
        else if (fs::exists(Folder(dataDir), ignored) && !fs::is_directory(Folder(dataDir), ignored))
            *error = Folder(dataDir).string() + " is a file, not a folder";
        else
            *error = "the backups in " + Folder(dataDir).string() + " cannot be listed: " + ec.message();
    }
    for (const auto& e : entries) {
        std::string name = e.path().filename().string();
        if (e.is_directory() && PlainName(name) && fs::exists(e.path() / Preferences::kFileName))
            out.push_back(name);
    }
    std::sort(out.begin(), out.end(), Older);
    return out;
}

std::string PreferencesBackups::Make(const Preferences& store, const std::string& dataDir,
                                     std::chrono::system_clock::time_point now) {
    if (store.Entries().empty()) return {};
    const fs::path folder = Folder(dataDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        Log::Error("Store backup not made: " + folder.string() + " is not a folder" +
                   (ec ? " (" + ec.message() + ")" : ""));
        return {};
    }
    const std::string name = NumberedName(SweepAndNumber(folder), now);
    const fs::path dir = folder / name;
    // Written aside and given its name once complete: a kill part way leaves no backup that
    // would restore an empty or partial store.
    const fs::path partial = folder / (std::string(kPartial) + name);
    if (!fs::create_directory(partial, ec)) {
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
    SyncFolder(folder);
    Prune(dataDir, name);
    return name;
}

bool PreferencesBackups::Restore(Preferences& store, const std::string& dataDir, const std::string& name,
                                 std::string& error) {
    error.clear();
    std::vector<std::string> all = List(dataDir, &error);
    if (!error.empty()) return false;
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
