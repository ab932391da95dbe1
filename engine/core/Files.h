#pragma once
// How the game reads and writes the files beside its data: only regular files are read, so
// a FIFO or a device in a file's place never holds up the start, and every file is written
// to a fresh file beside it and renamed into place, so a crash leaves the old file or the
// new one and a link left in a file's place is replaced, never written through.
#include <string>
#include <string_view>

namespace us {

class Files {
public:
    enum class ReadResult { Read, Missing, NotAFile, Failed };

    // The whole of `path` into `text` when it is a regular file (or a link to one). Nothing
    // else is opened in a way that could wait: a folder, FIFO, socket or device is NotAFile.
    // `error` says why for NotAFile and Failed.
    static ReadResult Read(const std::string& path, std::string& text, std::string* error = nullptr);

    // Replaces `path` whole by `text`. False, with `error` set and the old file kept, when
    // it cannot.
    static bool WriteAside(const std::string& path, std::string_view text, std::string* error = nullptr);

    // An empty regular file at `path` when nothing is there (a dangling link is replaced);
    // a file that is there, or that another process makes meanwhile, is left as it is.
    static bool CreateIfMissing(const std::string& path, std::string* error = nullptr);

    // A descriptor that appends to the regular file `path`, made with CreateIfMissing when it
    // is missing; a character device also serves (a log sent to /dev/null). -1, with `error`
    // set, when that fails or `path` is anything else.
    static int OpenAppend(const std::string& path, std::string* error = nullptr);
};

}  // namespace us
