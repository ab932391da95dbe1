/*
 * Answers reads and takes changes in the map in memory, and leaves the file to Save. Set and
 * DeleteKey mark the key in dirty_; the file layer then upserts a marked key that is still in
 * values_ and deletes one that is not. Open, Save and Check go through EnsureOpen, which passes
 * the rows it loads to Adopt, where they are merged with changes made before the file could be
 * read. For a store with a path, a failed Save leaves the marks and cleared_ as they were, so the
 * next one repeats the work.
 */
#include "platform/prefs/Preferences.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "platform/prefs/PreferencesFile.h"

namespace us {

std::unique_ptr<Preferences> Preferences::InMemory() {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Preferences>(new Preferences());
}

std::unique_ptr<Preferences> Preferences::Open(const std::string& dir) {
    auto store = InMemory();
    // The path is what makes this a file store: everywhere else an empty path_ means memory only.
    store->path_ = (std::filesystem::path(dir) / kFileName).string();
    store->EnsureOpen();
    return store;
}

bool Preferences::Inspect(const std::string& dir, std::vector<std::string>& problems) {
    return PreferencesFile::Inspect((std::filesystem::path(dir) / kFileName).string(), problems);
}

Preferences::Snapshot Preferences::Read(const std::string& dir, bool thorough) {
    namespace fs = std::filesystem;
    Snapshot out;
    // The nearest part of the path that exists must be a folder, or nothing can be there.
    std::error_code ec;
    // Climbs from `dir` towards the root: for /a/b/c where just /a exists, it skips two missing
    // levels and stops at /a. The root is its own parent, so has_relative_path is what ends the
    // loop there.
    for (fs::path p = dir; !p.empty(); p = p.has_relative_path() ? p.parent_path() : fs::path()) {
        fs::file_status st = fs::status(p, ec);
        if (!fs::exists(st)) continue;
        if (!fs::is_directory(st)) {
            out.state = Snapshot::State::Unreadable;
            out.reason = p == fs::path(dir)
                             ? "the data folder " + dir + " is a file, not a folder"
                             : "the data folder " + dir + " cannot exist: " + p.string() + " is a file";
            return out;
        }
        break;
    }
    PreferencesFile::Snapshot s = PreferencesFile::Read((fs::path(dir) / kFileName).string(), thorough);
    // The cast holds only while both State enums give their states the same numbers.
    out.state = static_cast<Snapshot::State>(s.state);
    out.values = std::move(s.values);
    out.reason = std::move(s.reason);
    return out;
}

// Defined here because unique_ptr needs the complete PreferencesFile to delete it, and the header
// only declares it.
Preferences::~Preferences() = default;

const PrefValue* Preferences::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it != values_.end()) return &it->second;
    // A miss is noted just while the file is unread; Adopt uses the note to tell a value worked
    // out from a default from one set outright. HasKey comes through here too, so its misses count
    // as well.
    if (!fileRead_ && !path_.empty() && !readAsDefault_.contains(key)) readAsDefault_.emplace(key);
    return nullptr;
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
    // Earlier marks are no longer needed: cleared_ makes Write empty the table first, and keys set
    // from now on are marked again.
    dirty_.clear();
    cleared_ = true;
}

void Preferences::Adopt(std::map<std::string, PrefValue, std::less<>>& stored, bool created) {
    // After DeleteAll the file's rows go with the next Save.
    if (!cleared_) {
        for (auto& [key, value] : stored) {
            // A deleted key is marked but absent from values_, so skipping it here also keeps the
            // stored row from bringing it back.
            if (dirty_.contains(key)) {
                // A change worked out from a default while the saved values were unknown
                // ("0;0;0" for a result list the file holds as "12;15;0") loses to the saved
                // value; a key this run set without reading it is this run's own.
                if (fileRead_ || !readAsDefault_.contains(key)) continue;
                dirty_.erase(key);
                Log::Warning("Preferences: kept the saved \"" + key +
                             "\"; this run's value was worked out before the store could be read");
            }
            values_.insert_or_assign(key, std::move(value));
        }
    }
    // Set after the loop, which needs the old value: on a first read a key set from a default
    // gives way to the file, on a later one every unsaved key wins.
    fileRead_ = true;
    readAsDefault_.clear();
    // A new file has none of the values already in memory.
    if (created)
        for (auto& [key, value] : values_)
            dirty_.insert(key);
}

bool Preferences::EnsureOpen() {
    // Write turns a handle unhealthy when SQLite reports damage. It is then closed before the
    // reopening, which validates the file again and may rename it.
    if (file_ && file_->Healthy()) return true;
    file_.reset();
    if (path_.empty()) return false;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(path_).parent_path();
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        problem_ = "the data folder " + dir.string() + " cannot be made (" + ec.message() + ")";
        Log::Error("Preferences store " + path_ + " cannot be opened: " + problem_);
        return false;
    }
    // A read-only read is wanted only while nothing better is known.
    auto opened = PreferencesFile::Open(path_, !fileRead_);
    // A read without a writable file is adopted once. When the file later opens for writing, its
    // rows are adopted again, and changes still unsaved stay on top.
    if (opened.read && (opened.file || !fileRead_)) Adopt(opened.values, opened.created);
    if (!opened.file) {
        problem_ = opened.problem.empty() ? "the store cannot be opened" : opened.problem;
        return false;
    }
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
        Log::Error("Preferences not saved: the store " + path_ + " cannot be opened (" + problem_ +
                   "); the changes stay in memory and the next save retries");
        return false;
    }
    std::string error;
    if (!file_->Write(cleared_, dirty_, values_, error)) {
        problem_ = error;
        Log::Error("Preferences not saved to " + path_ + ": " + error +
                   "; the changes stay in memory and the next save retries");
        return false;
    }
    dirty_.clear();
    cleared_ = false;
    problem_.clear();
    return true;
}

bool Preferences::Check(std::vector<std::string>& problems) {
    if (path_.empty()) return true;
    // Opening can adopt rows from the file, so even a check may change the values in memory.
    if (!EnsureOpen()) {
        problems.push_back("store " + path_ + " cannot be opened");
        return false;
    }
    return file_->Check(problems);
}

}  // namespace us
