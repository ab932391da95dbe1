#pragma once
// How the game reads the files beside its data: only regular files are read, so a FIFO or
// a device in a file's place never holds up the start.
#include <string>

namespace us {

class Files {
public:
    enum class ReadResult { Read, Missing, NotAFile, Failed };

    // The whole of `path` into `text` when it is a regular file (or a link to one). Nothing
    // else is opened in a way that could wait: a folder, FIFO, socket or device is NotAFile.
    // `error` says why for NotAFile and Failed.
    static ReadResult Read(const std::string& path, std::string& text, std::string* error = nullptr);

    // A descriptor that appends to the regular file `path`, made when it is missing; a
    // character device also serves (a log sent to /dev/null). -1, with `error` set, when
    // that fails or `path` is anything else.
    static int OpenAppend(const std::string& path, std::string* error = nullptr);
};

}  // namespace us
