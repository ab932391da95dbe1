/*
 * Makes a uniquely named folder with mkdtemp and removes it with everything in it on destruction,
 * where a deletion error goes to a local code that is ignored.
 */
#include "platform/prefs/TempStoreFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "platform/prefs/Preferences.h"

namespace us {

TempStoreFolder::TempStoreFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempStoreFolder::~TempStoreFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempStoreFolder::StoreFile() const {
    return (std::filesystem::path(path_) / Preferences::kFileName).string();
}

}  // namespace us
