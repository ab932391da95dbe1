#pragma once
// The durable half of a Preferences store: one SQLite file in WAL mode holding a table of
// typed values. Opens and validates the file, writes one batch of changes per transaction,
// and keeps WAL checkpoints off the caller's thread.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PrefValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace us {

class PreferencesFile {
public:
    using Values = std::map<std::string, PrefValue, std::less<>>;
    using Keys = std::set<std::string, std::less<>>;

    struct Opened {
        std::unique_ptr<PreferencesFile> file;  // null when the file could not be opened for writing
        Values values;                          // what the file holds
        bool read = false;                      // `values` are the file's (opened, or read read-only)
        bool created = false;                   // a new, empty store (first run or replaced)
        std::string problem;                    // why it cannot be written, plainly; empty when it can
    };
    // Opens `path`, creating it when absent. A file that is not a valid store is moved
    // aside to "<path>.not-a-store-<time>" with an error line and a new store is made.
    // A store that cannot be opened for writing (read-only folder, full disk) is still
    // read when `readIfUnwritable` and it can be, without its WAL's shared memory if need be.
    static Opened Open(const std::string& path, bool readIfUnwritable = true);

    // What a reader finds at `path` without changing anything there.
    struct Snapshot {
        enum class State { Absent, Sound, Damaged, Unreadable };
        State state = State::Absent;
        Values values;       // when Sound
        std::string reason;  // when Damaged or Unreadable
    };
    // Reads the file read-only: nothing is created, moved aside or checkpointed. `thorough`
    // runs SQLite's full integrity check instead of the quick one.
    static Snapshot Read(const std::string& path, bool thorough);
    // Checks the file at `path` without changing it (read-only; nothing is moved aside).
    // True when it is a sound store or absent; otherwise one line per fault.
    static bool Inspect(const std::string& path, std::vector<std::string>& problems);

    ~PreferencesFile();
    PreferencesFile(const PreferencesFile&) = delete;
    PreferencesFile& operator=(const PreferencesFile&) = delete;

    // One transaction: all rows go first when `clearFirst`, then each key of `changed` is
    // written from `values` (or deleted when absent there). On failure the file is as it
    // was before and `error` says why.
    bool Write(bool clearFirst, const Keys& changed, const Values& values, std::string& error);
    // False once the file was found damaged while running; the owner reopens it.
    bool Healthy() const { return healthy_; }
    // SQLite's integrity check and the schema checks; one line per fault.
    bool Check(std::vector<std::string>& problems);

private:
    explicit PreferencesFile(std::string path, sqlite3* db);
    // What Open returns when it cannot write: the values read read-only, and `problem`.
    static Opened ReadInstead(const std::string& path, const std::string& problem);
    bool Prepare(std::string& error);
    void StartCheckpointer();
    void CheckpointLoop();
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int frames);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    bool healthy_ = true;

    // Held by each Write, and by the checkpointer while it starts the WAL afresh.
    std::mutex writeMutex_;
    uint64_t writes_ = 0;  // Writes begun, under writeMutex_
    std::thread checkpointer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool checkpointDue_ = false;
    bool stopping_ = false;
};

}  // namespace us
