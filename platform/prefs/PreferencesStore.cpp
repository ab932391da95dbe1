/*
 * Forwards each static call to one process-wide store held in a single owning slot. Reads, writes
 * and saves reach it through Current(), which fills an empty slot with an in-memory store, so
 * calls made before Open still work. Open, Close and Exchange replace the slot's content.
 */
#include "platform/prefs/PreferencesStore.h"

#include "platform/prefs/Preferences.h"

namespace us {
namespace {

// A function-local static is built on first use, so code running during static initialisation can
// call this too.
std::unique_ptr<Preferences>& Slot() {
    static std::unique_ptr<Preferences> current;
    return current;
}

}  // namespace

// The reference is good only while that store stays alive: Open and Close destroy the store they
// replace.
Preferences& PreferencesStore::Current() {
    auto& slot = Slot();
    if (!slot) slot = Preferences::InMemory();
    return *slot;
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) {
    return Current().GetInt(key, defaultValue);
}
float PreferencesStore::GetFloat(std::string_view key, float defaultValue) {
    return Current().GetFloat(key, defaultValue);
}
std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) {
    return Current().GetString(key, defaultValue);
}
bool PreferencesStore::HasKey(std::string_view key) {
    return Current().HasKey(key);
}

void PreferencesStore::SetInt(std::string_view key, int32_t value) {
    Current().SetInt(key, value);
}
void PreferencesStore::SetFloat(std::string_view key, float value) {
    Current().SetFloat(key, value);
}
void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    Current().SetString(key, value);
}
void PreferencesStore::DeleteKey(std::string_view key) {
    Current().DeleteKey(key);
}
void PreferencesStore::DeleteAll() {
    Current().DeleteAll();
}
bool PreferencesStore::Save() {
    return Current().Save();
}
const std::string& PreferencesStore::SaveProblem() {
    return Current().SaveProblem();
}
bool PreferencesStore::Loaded() {
    return Current().Loaded();
}

void PreferencesStore::Open(const std::string& dataDir) {
    // Tests the slot directly, since Current() would create a store just to save it.
    if (auto& slot = Slot()) slot->Save();
    Slot() = Preferences::Open(dataDir);
}

void PreferencesStore::Close() {
    if (auto& slot = Slot()) slot->Save();
    Slot() = Preferences::InMemory();
}

// Either side may be null: a null `store` makes the next Current() create an in-memory one.
std::unique_ptr<Preferences> PreferencesStore::Exchange(std::unique_ptr<Preferences> store) {
    auto old = std::move(Slot());
    Slot() = std::move(store);
    return old;
}

}  // namespace us
