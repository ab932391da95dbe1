#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace us {
namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

bool FailErrno(std::string* error) {
    return Fail(error, std::strerror(errno));
}

constexpr const char* kNotAFile = "not a regular file";

enum class Opening { Opened, Missing, NotAFile, Failed };

// What may be opened: a regular file, and for appending also a character device (a log
// pointed at /dev/null). Never a FIFO, which waits for its other end, a socket or a folder.
bool Accepted(const struct stat& st, bool devices) {
    return S_ISREG(st.st_mode) || (devices && S_ISCHR(st.st_mode));
}

// Opens `path` only when it is of a kind Accepted. The status is asked first so that
// nothing else is ever opened (opening a device may do something), and again of the open
// file, as the path may have changed in between; O_NONBLOCK keeps a FIFO from waiting.
int OpenAccepted(const std::string& path, int flags, std::string* error, Opening* how) {
    const bool devices = (flags & O_APPEND) != 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !Accepted(st, devices)) {
        *how = Opening::NotAFile;
        Fail(error, kNotAFile);
        return -1;
    }
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        *how = errno == ENOENT ? Opening::Missing : Opening::Failed;
        FailErrno(error);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !Accepted(st, devices)) {
        ::close(fd);
        *how = Opening::NotAFile;
        Fail(error, kNotAFile);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *how = Opening::Opened;
    return fd;
}

}  // namespace

Files::ReadResult Files::Read(const std::string& path, std::string& text, std::string* error) {
    Opening how = Opening::Failed;
    int fd = OpenAccepted(path, O_RDONLY, error, &how);
    if (how == Opening::Missing) return ReadResult::Missing;
    if (how == Opening::NotAFile) return ReadResult::NotAFile;
    if (fd < 0) return ReadResult::Failed;
    text.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            FailErrno(error);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        text.append(buf, size_t(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

int Files::OpenAppend(const std::string& path, std::string* error) {
    Opening how = Opening::Failed;
    return OpenAccepted(path, O_WRONLY | O_APPEND | O_CREAT, error, &how);
}

}  // namespace us
