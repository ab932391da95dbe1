/*
 * Puts a layer of switchable faults between SQLite and its default file system. Open places
 * kMethods in front of the real file, so later calls on that file arrive at the wrappers here,
 * which look at the static switches and then forward to the real methods. Deletions have no open
 * file and reach the real file system through pAppData. InChild runs work in a forked process, so
 * that the exit in Change ends the child and not the test.
 */
#include "tests/platform/prefs/faults/FaultVfs.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace us::testing {
namespace {

// SQLite knows this only as a sqlite3_file*, and Real casts that pointer back, so base must stay
// the first member.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct in the same allocation
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// Called before each change to a file: the armed kill lands here.
void Change() {
    // Set to 3, it lets two changes through (3 to 2, 2 to 1) and exits at the third, before the
    // real call is made. At 0 the first test fails and nothing is counted.
    if (FaultVfs::killAtChange > 0 && --FaultVfs::killAtChange == 0) _exit(FaultVfs::kKilledExit);
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return Real(f)->pMethods->xRead(Real(f), b, n, o);
}
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Tested before Change, so a write refused for a full disk does not use up a step of the kill
    // countdown.
    if (FaultVfs::full) return SQLITE_FULL;
    Change();
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 s) {
    Change();
    return Real(f)->pMethods->xTruncate(Real(f), s);
}
int Sync(sqlite3_file* f, int flags) {
    if (int ms = FaultVfs::syncDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) {
    return Real(f)->pMethods->xFileSize(Real(f), s);
}
int Lock(sqlite3_file* f, int l) {
    return Real(f)->pMethods->xLock(Real(f), l);
}
int Unlock(sqlite3_file* f, int l) {
    return Real(f)->pMethods->xUnlock(Real(f), l);
}
int CheckReservedLock(sqlite3_file* f, int* r) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
}
int FileControl(sqlite3_file* f, int op, void* a) {
    return Real(f)->pMethods->xFileControl(Real(f), op, a);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int i, int sz, int w, void volatile** p) {
    // With `full` also set the failure is reported as one of sizing the shared memory, otherwise
    // as one of opening it.
    if (FaultVfs::noSharedMemory) return FaultVfs::full ? SQLITE_IOERR_SHMSIZE : SQLITE_CANTOPEN;
    return Real(f)->pMethods->xShmMap(Real(f), i, sz, w, p);
}
int ShmLock(sqlite3_file* f, int o, int n, int fl) {
    return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int d) {
    return Real(f)->pMethods->xShmUnmap(Real(f), d);
}

// Version 2: memory-mapped reads (version 3) would bypass xRead and xWrite.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    if (FaultVfs::unreadable) {
        // A null pMethods tells SQLite that there is nothing to close after the failed open.
        file->base.pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = real->xOpen(real, name, file->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set, so this follows what the
    // real open left: wrapped when the real file needs closing, null when it does not.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    Change();
    return real->xDelete(real, name, syncDir);
}

// Never freed: a connection opened through it may outlive the FaultVfs, and keeps using it.
sqlite3_vfs& Shared() {
    static sqlite3_vfs vfs{};
    return vfs;
}

}  // namespace

std::atomic<bool> FaultVfs::full{false};
std::atomic<bool> FaultVfs::noSharedMemory{false};
std::atomic<bool> FaultVfs::unreadable{false};
std::atomic<int> FaultVfs::syncDelayMs{0};
std::atomic<int> FaultVfs::killAtChange{0};

FaultVfs::FaultVfs() {
    // Must come before the registration below, or the lookup would find this layer and it would
    // forward to itself.
    real_ = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& vfs = Shared();
    // The copy keeps the real functions for the entries not replaced below.
    vfs = *real_;
    vfs.zName = "us-fault";
    // SQLite allocates this many bytes for each open file: the wrapper, then the real file's own
    // structure, where Open points `real`.
    vfs.szOsFile = int(sizeof(File)) + real_->szOsFile;
    vfs.pAppData = real_;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    sqlite3_vfs_register(&vfs, 1);
}

FaultVfs::~FaultVfs() {
    // The switches are static and outlive the object, so a fault left on would carry over into the
    // next test.
    full = false;
    noSharedMemory = false;
    unreadable = false;
    syncDelayMs = 0;
    killAtChange = 0;
    sqlite3_vfs_unregister(&Shared());
    // Registering a file system again with 1 only makes it the default once more.
    sqlite3_vfs_register(real_, 1);
}

int FaultVfs::InChild(const std::function<void()>& work) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        work();
        // No destructors or exit handlers: they belong to the parent's objects.
        _exit(0);
    }
    int status = 0;
    // A child ended by a signal has no exit code, so it gives -1 and cannot be mistaken for a kill
    // at a change.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace us::testing
