#include "platform/prefs/Preferences.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "platform/prefs/PreferencesFile.h"

namespace us {

std::unique_ptr<Preferences> Preferences::InMemory() {
    return std::unique_ptr<Preferences>(new Preferences());
}

std::unique_ptr<Preferences> Preferences::Open(const std::string& dir) {
    auto store = InMemory();
    store->path_ = (std::filesystem::path(dir) / kFileName).string();
    store->EnsureOpen();
    return store;
}

bool Preferences::Inspect(const std::string& dir, std::vector<std::string>& problems) {
    return PreferencesFile::Inspect((std::filesystem::path(dir) / kFileName).string(), problems);
}

Preferences::~Preferences() = default;

const PrefValue* Preferences::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
    const PrefValue* v = Find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const PrefValue* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefValue* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void Preferences::Set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (!dirty_.contains(key)) dirty_.emplace(key);
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (!dirty_.contains(key)) dirty_.emplace(key);
}

void Preferences::DeleteAll() {
    values_.clear();
    dirty_.clear();
    cleared_ = true;
}

bool Preferences::EnsureOpen() {
    if (file_ && file_->Healthy()) return true;
    file_.reset();
    if (path_.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    auto opened = PreferencesFile::Open(path_);
    if (!opened.file) return false;
    // A file opened late (it could not be opened at start, or was found damaged) holds
    // what it held; this run's changes since go over it.
    if (!cleared_)
        for (auto& [key, value] : opened.values)
            if (!dirty_.contains(key)) values_.insert_or_assign(key, std::move(value));
    // A new file has none of the values already in memory.
    if (opened.created)
        for (auto& [key, value] : values_)
            dirty_.insert(key);
    file_ = std::move(opened.file);
    return true;
}

bool Preferences::Save() {
    if (path_.empty()) {
        dirty_.clear();
        cleared_ = false;
        return true;
    }
    if (!HasUnsavedChanges()) return true;
    if (!EnsureOpen()) {
        Log::Error("Preferences not saved: the store " + path_ +
                   " cannot be opened; the changes stay in memory and the next save retries");
        return false;
    }
    std::string error;
    if (!file_->Write(cleared_, dirty_, values_, error)) {
        Log::Error("Preferences not saved to " + path_ + ": " + error +
                   "; the changes stay in memory and the next save retries");
        return false;
    }
    dirty_.clear();
    cleared_ = false;
    return true;
}

bool Preferences::Check(std::vector<std::string>& problems) {
    if (path_.empty()) return true;
    if (!EnsureOpen()) {
        problems.push_back("store " + path_ + " cannot be opened");
        return false;
    }
    return file_->Check(problems);
}

}  // namespace us
