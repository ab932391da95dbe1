#include "platform/prefs/ScopedPreferencesStore.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesStore.h"

namespace us {

ScopedPreferencesStore::ScopedPreferencesStore(Kind kind) {
    if (kind == kOnDisk) {
        std::string pattern = (std::filesystem::temp_directory_path() / "undead-sweep-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
    }
    previous_ =
        PreferencesStore::Exchange(kind == kOnDisk ? Preferences::Open(dir_) : Preferences::InMemory());
}

ScopedPreferencesStore::~ScopedPreferencesStore() {
    PreferencesStore::Exchange(std::move(previous_));
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

Preferences& ScopedPreferencesStore::store() {
    return PreferencesStore::Current();
}

void ScopedPreferencesStore::Reopen() {
    PreferencesStore::Exchange(nullptr);
    PreferencesStore::Exchange(dir_.empty() ? Preferences::InMemory() : Preferences::Open(dir_));
}

}  // namespace us
