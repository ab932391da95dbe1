#pragma once
// One preferences store: typed values held in memory, and the changes since the last Save
// written to a durable file in one transaction. Main thread only. Game code reaches the
// current store through the PreferencesStore facade.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefValue.h"

namespace us {

class PreferencesFile;

class Preferences {
public:
    // The file name of the store inside the data folder.
    static constexpr std::string_view kFileName = "preferences.sqlite";

    // A store that lives in memory only; Save always succeeds and writes nothing.
    static std::unique_ptr<Preferences> InMemory();
    // The store kept in `dir`/preferences.sqlite. Never fails: a file that is not a valid
    // store is moved aside (with an error line) and replaced by an empty store, and a file
    // that cannot be opened for writing is read read-only when it can be, with the changes
    // kept in memory and the opening retried at every Save.
    static std::unique_ptr<Preferences> Open(const std::string& dir);
    // Checks the store file in `dir` without changing it; true when it is sound or absent.
    static bool Inspect(const std::string& dir, std::vector<std::string>& problems);

    // What the store in `dir` holds, read without changing anything there.
    struct Snapshot {
        enum class State { Absent, Sound, Damaged, Unreadable };
        State state = State::Absent;
        std::map<std::string, PrefValue, std::less<>> values;  // when Sound
        std::string reason;                                    // when Damaged or Unreadable
    };
    // `thorough` runs the full integrity check. A `dir` that is not a folder is Unreadable.
    static Snapshot Read(const std::string& dir, bool thorough = false);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A value stored with another type reads as the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    const PrefValue* Find(std::string_view key) const;
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }

    // Setting a key with another type replaces its type.
    void SetInt(std::string_view key, int32_t value) { Set(key, PrefValue(value)); }
    void SetFloat(std::string_view key, float value) { Set(key, PrefValue(value)); }
    void SetString(std::string_view key, std::string_view value) { Set(key, PrefValue(std::string(value))); }
    void Set(std::string_view key, PrefValue value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last successful Save in one transaction. On failure
    // (disk full, read-only folder, locked by another copy) logs an error, keeps everything
    // in memory and returns false; the next Save retries the same changes.
    bool Save();
    // Changes not yet written.
    bool HasUnsavedChanges() const { return cleared_ || !dirty_.empty(); }
    // Whether the values in memory started from the file's (always, for a store in memory
    // only). Until then a read answers a default that may hide a saved value.
    bool Loaded() const { return fileRead_ || path_.empty(); }
    // Why progress cannot be saved right now, in plain words ("the disk is full"); empty
    // while the store can be written. Set when the store cannot be opened for writing or a
    // Save fails, cleared by the next successful Save.
    const std::string& SaveProblem() const { return problem_; }

    // Every key in key order.
    const std::map<std::string, PrefValue, std::less<>>& Entries() const { return values_; }
    // The file behind the store; empty for an in-memory store.
    const std::string& FilePath() const { return path_; }
    bool IsOpen() const { return file_ != nullptr; }
    // SQLite's integrity check and the store's own checks of the file; true when sound.
    // `problems` gets one line per fault.
    bool Check(std::vector<std::string>& problems);

private:
    Preferences() = default;
    bool EnsureOpen();

    // Takes in what the file holds when it is opened after the start or again.
    void Adopt(std::map<std::string, PrefValue, std::less<>>& stored, bool created);

    std::map<std::string, PrefValue, std::less<>> values_;
    // Keys changed (set or deleted) since the last successful Save.
    std::set<std::string, std::less<>> dirty_;
    // Whether the values in memory started from the file's. Until they do, every default
    // that a read returned is noted: a key set after such a read was worked out from the
    // default, not from the saved value, and must not replace the saved value later.
    bool fileRead_ = false;
    mutable std::set<std::string, std::less<>> readAsDefault_;
    std::string problem_;
    // DeleteAll since the last successful Save: the file's rows go first.
    bool cleared_ = false;
    std::string path_;
    std::unique_ptr<PreferencesFile> file_;
};

}  // namespace us
