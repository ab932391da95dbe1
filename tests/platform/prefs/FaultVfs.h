#pragma once
// For tests: an SQLite file system that passes everything to the default one, except that
// writes fail as on a full disk while `full` is set, the WAL's shared memory cannot be made
// while `noSharedMemory` is set (a full disk or a read-only folder), no file opens while
// `unreadable` is set, and syncs take `syncDelayMs` longer, as on slow flash. Installed as
// the default while alive.
#include <sqlite3.h>

#include <atomic>

namespace us::testing {

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    static std::atomic<bool> full;
    static std::atomic<bool> noSharedMemory;
    static std::atomic<bool> unreadable;
    static std::atomic<int> syncDelayMs;

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
};

}  // namespace us::testing
