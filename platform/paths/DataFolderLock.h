#pragma once
// Keeps a data folder to one copy of the game at a time: two copies each keep the store in
// memory and save their own changes, so each would undo the other's purchases and rewards.
// An advisory lock on a file in the folder, held while the object lives; the system lets go
// of it when the process ends, however it ends.
#include <memory>
#include <string>
#include <string_view>

namespace us::platform {

class DataFolderLock {
public:
    static constexpr std::string_view kFileName = "undead-sweep.lock";

    // Takes the lock of `dir`. Null, with `error` saying which process holds it ("the data
    // folder ... is in use by process 1234"), when another process does. A folder where the lock file cannot
    // be made (read-only, full) gives a lock that holds nothing, with a warning line: nothing can be saved
    // there either.
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& dir, std::string& error);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace us::platform
