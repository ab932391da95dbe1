#pragma once
// For tests: an SQLite file system that passes everything to the default one, except that
// writes fail as on a full disk while `full` is set and syncs take `syncDelayMs` longer,
// as on slow flash. Installed as the default while alive.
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
    static std::atomic<int> syncDelayMs;

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
};

}  // namespace us::testing
