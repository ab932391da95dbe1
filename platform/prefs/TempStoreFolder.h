#pragma once
// For tests and benchmarks: a new, empty folder for a preferences store under the system's
// temporary folder, removed with everything in it when the object goes.
#include <string>
#include <string_view>

namespace us {

class TempStoreFolder {
public:
    // Throws when no folder can be made.
    explicit TempStoreFolder(std::string_view prefix = "undead-sweep-prefs");
    ~TempStoreFolder();
    TempStoreFolder(const TempStoreFolder&) = delete;
    TempStoreFolder& operator=(const TempStoreFolder&) = delete;

    const std::string& path() const { return path_; }
    // The store file that Preferences::Open(path()) keeps.
    std::string StoreFile() const;

private:
    std::string path_;
};

}  // namespace us
