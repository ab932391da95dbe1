/*
 * Opens the lock file, tries an exclusive flock without waiting, and hands the open descriptor to
 * the returned object, whose destructor closes it. Only a lock held elsewhere gives null; other
 * open or lock failures give an object around -1.
 */
#include "platform/paths/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace us::platform {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& dir, std::string& error) {
    const std::string path = (std::filesystem::path(dir) / kFileName).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // An existing lock file in a folder that is read-only now still serves.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Log::Warning("The data folder " + dir + " cannot be locked (" + std::strerror(errno) +
                     "); another copy of the game would not be noticed");
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since pread and close below may overwrite errno.
        int why = errno;
        char pid[32] = {};
        ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        std::string holder = n > 0 ? std::string(pid, size_t(n)) : std::string();
        // "1234\n" becomes "1234"; for empty or blank text npos + 1 wraps to 0, so everything is
        // erased.
        holder.erase(holder.find_last_not_of(" \n") + 1);
        ::close(fd);
        if (why != EWOULDBLOCK) {
            Log::Warning("The data folder " + dir + " cannot be locked (" + std::strerror(why) +
                         "); another copy of the game would not be noticed");
            return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
        }
        error = "the data folder " + dir + " is in use by " +
                (holder.empty() ? std::string("another process") : "process " + holder);
        return nullptr;
    }
    // Names the holder in a second copy's message; a lock file opened read-only still locks.
    std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter number would leave old digits behind: "99\n" over "12345\n"
    // would read "99\n45\n".
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
        Log::Warning("The lock file " + path + " cannot name the process that holds it");
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    // Closing releases the flock; the file itself stays for the next Acquire.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace us::platform
