#pragma once
// Numbered copies of a data folder's store, kept beside it in "backups/" (the newest few), so
// that a wipe can be undone: each is a folder holding a complete store of its own.
#include <chrono>
#include <string>
#include <vector>

namespace us {

class Preferences;

class PreferencesBackups {
public:
    static constexpr int kKeep = 3;
    static constexpr std::string_view kFolder = "backups";

    // Writes every value of `store` into a new backup of `dataDir`, numbered one past the
    // newest there and dated by `now` ("store-000007-2026-12-24-235900"). It is written under
    // a name the list skips and takes its own name only once complete, so a kill leaves no
    // partial backup behind. Then removes the oldest past kKeep of the backups that hold
    // values, never the new one. The name; empty when `store` holds nothing (there is nothing
    // to keep) and, with an error line, when it failed.
    static std::string Make(const Preferences& store, const std::string& dataDir,
                            std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    // The backups of `dataDir`, oldest first: by number, after those of older builds, which
    // are named by their date alone ("store-2026-12-24-235900", "-2", "-3"...). When the
    // folder is there but cannot be listed (the data folder is a file, say), none, with
    // `error` set.
    static std::vector<std::string> List(const std::string& dataDir, std::string* error = nullptr);
    // Replaces every value of `store` by those of backup `name` (without saving). False, with
    // `error` set, when there is no such backup, it cannot be read or it holds nothing.
    static bool Restore(Preferences& store, const std::string& dataDir, const std::string& name,
                        std::string& error);
};

}  // namespace us
