#pragma once
// The game's preferences store: every saved value and setting, read with a default.
// A static facade over the store the app opens at start-up in the data folder (tests
// open one per case with ScopedPreferencesStore); before that, an in-memory store.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace us {

class Preferences;

class PreferencesStore {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);

    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every change since the last save in one transaction; false (with an error
    // line) when the write failed, in which case the next Save retries it.
    static bool Save();
    // Why progress cannot be saved right now, in plain words; empty while it can.
    static const std::string& SaveProblem();
    // Whether the saved values have been read; until then every read answers its default.
    static bool Loaded();

    // Opens the store in `dataDir` (the app passes Application::persistentDataPath) and
    // makes it current. The store it replaces is saved first.
    static void Open(const std::string& dataDir);
    // Saves and closes the current store; an empty in-memory store takes its place.
    static void Close();
    // Makes `store` current and returns the one it replaces (unsaved, still open).
    static std::unique_ptr<Preferences> Exchange(std::unique_ptr<Preferences> store);
    static Preferences& Current();
};

}  // namespace us
