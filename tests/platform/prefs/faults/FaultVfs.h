#pragma once
// For tests: an SQLite file system that passes everything to the default one, except that
// writes fail as on a full disk while `full` is set, the WAL's shared memory cannot be made
// while `noSharedMemory` is set (a full disk or a read-only folder), no file opens while
// `unreadable` is set, syncs take `syncDelayMs` longer, as on slow flash, and the process
// stops at a chosen change to a file while `killAtChange` counts down. Installed as the
// default while alive.
#include <atomic>
#include <functional>

struct sqlite3_vfs;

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

    // The exit code of a process that the kill hook stopped.
    static constexpr int kKilledExit = 86;
    // Once set to n > 0, the n-th change to a file after it (a write, a truncation or a
    // deletion) is not made: the process exits there with kKilledExit, as a killed process
    // stops, without running anything more. For the child of InChild only.
    static std::atomic<int> killAtChange;
    // Runs `work` in a child process, which exits 0 when `work` returns, and waits for it.
    // The child's exit code, or -1 when it ended otherwise. `work` opens every store it
    // uses: a connection the caller opened is not the child's to use.
    static int InChild(const std::function<void()>& work);

private:
    sqlite3_vfs* real_ = nullptr;
};

}  // namespace us::testing
