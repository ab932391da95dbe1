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
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A new file of its own beside `path`: whatever was left at that name (by a crash, or a
// link put there) goes first, and the new one is made exclusively, never through a link.
int CreateBeside(const std::string& part, std::string* error) {
    ::unlink(part.c_str());
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) FailErrno(error);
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

bool Files::WriteAside(const std::string& path, std::string_view text, std::string* error) {
    const std::string part = path + ".part";
    int fd = CreateBeside(part, error);
    if (fd < 0) return false;
    bool written = WriteAll(fd, text);
    if (!written) FailErrno(error);
    if (::close(fd) != 0 && written) written = FailErrno(error);
    if (written && ::rename(part.c_str(), path.c_str()) != 0) written = FailErrno(error);
    if (!written) ::unlink(part.c_str());
    return written;
}

bool Files::CreateIfMissing(const std::string& path, std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return true;
    if (errno != ENOENT) return FailErrno(error);
    // Nothing there, or a link to nothing: the link goes, it is never followed.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
    // Named by the process, so that two copies of the game starting together do not share it.
    const std::string part = path + ".part-" + std::to_string(::getpid());
    int fd = CreateBeside(part, error);
    if (fd < 0) return false;
    ::close(fd);
    // A link, unlike a rename, never replaces a file another process made meanwhile.
    int rc = ::link(part.c_str(), path.c_str());
    int linkError = errno;
    if (rc != 0 && linkError != EEXIST && linkError != ENOENT) {
        // File systems without hard links take the rename.
        rc = ::rename(part.c_str(), path.c_str());
        linkError = errno;
    }
    ::unlink(part.c_str());
    if (rc != 0 && linkError != EEXIST) {
        errno = linkError;
        return FailErrno(error);
    }
    return true;
}

int Files::OpenAppend(const std::string& path, std::string* error) {
    Opening how = Opening::Failed;
    int fd = OpenAccepted(path, O_WRONLY | O_APPEND, error, &how);
    if (how != Opening::Missing) return fd;
    if (!CreateIfMissing(path, error)) return -1;
    return OpenAccepted(path, O_WRONLY | O_APPEND, error, &how);
}

}  // namespace us
