/*
 * Swaps a fresh store in as the current one for this object's lifetime, then puts the earlier one
 * back, so nested scopes must end in reverse order.
 */
#include "platform/prefs/ScopedPreferencesStore.h"

#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesStore.h"

namespace us {

ScopedPreferencesStore::ScopedPreferencesStore(Kind kind) {
    if (kind == kOnDisk) folder_.emplace();
    // Null when no store was in use yet, which is fine to put back.
    previous_ =
        PreferencesStore::Exchange(folder_ ? Preferences::Open(folder_->path()) : Preferences::InMemory());
}

// The folder goes after the store that used it is closed here.
ScopedPreferencesStore::~ScopedPreferencesStore() {
    PreferencesStore::Exchange(std::move(previous_));
}

const std::string& ScopedPreferencesStore::dir() const {
    static const std::string kNone;
    return folder_ ? folder_->path() : kNone;
}

Preferences& ScopedPreferencesStore::store() {
    return PreferencesStore::Current();
}

void ScopedPreferencesStore::Reopen() {
    // Dropping the returned pointer destroys the old store before the same folder is opened again.
    PreferencesStore::Exchange(nullptr);
    PreferencesStore::Exchange(folder_ ? Preferences::Open(folder_->path()) : Preferences::InMemory());
}

}  // namespace us
