#pragma once
// For tests: a fresh, empty store in a new temporary folder, current in PreferencesStore
// while the scope lives. The previous store comes back and the folder is removed after.
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/TempStoreFolder.h"

namespace us {

class Preferences;

class ScopedPreferencesStore {
public:
    enum Kind { kOnDisk, kInMemory };
    explicit ScopedPreferencesStore(Kind kind = kOnDisk);
    ~ScopedPreferencesStore();
    ScopedPreferencesStore(const ScopedPreferencesStore&) = delete;
    ScopedPreferencesStore& operator=(const ScopedPreferencesStore&) = delete;

    // The temporary folder (empty for an in-memory store).
    const std::string& dir() const;
    Preferences& store();
    // Drops the current store without saving and opens the folder's file again: what the
    // next start of the game would find.
    void Reopen();

private:
    std::optional<TempStoreFolder> folder_;
    std::unique_ptr<Preferences> previous_;
};

}  // namespace us
