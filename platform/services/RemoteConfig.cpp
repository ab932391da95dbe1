/*
 * Supplies tuning values as registered defaults overlaid with whatever was last activated. The
 * file service parses a JSON object into fetched_, the scripted one copies `values` into active_,
 * and All() merges either over defaults_ at the time of the call. Results of a fetch are reported
 * through the ServiceQueue.
 */
#include "platform/services/RemoteConfig.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace us::platform {

// Seventeen significant digits let any finite double be read back exactly: 0.1 becomes
// "0.10000000000000001".
RemoteValue RemoteNumber(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return {text, v};
}

RemoteValue RemoteText(const std::string& text) {
    return {text, std::nullopt};
}

namespace {

// `over` wins for a shared key, and its keys without a default are added as well.
std::map<std::string, RemoteValue> Merged(const std::map<std::string, RemoteValue>& defaults,
                                          const std::map<std::string, RemoteValue>& over) {
    auto out = defaults;
    for (auto& [k, v] : over)
        out[k] = v;
    return out;
}

std::map<std::string, RemoteValue> FromDoubles(const std::map<std::string, double>& values) {
    std::map<std::string, RemoteValue> out;
    for (auto& [k, v] : values)
        out[k] = RemoteNumber(v);
    return out;
}

// A JSON value as the service would hand it over: numbers as numbers, text that spells a
// whole decimal number as that number, anything else as text only.
RemoteValue FromJson(const nlohmann::json& v) {
    if (v.is_number()) return {v.dump(), v.get<double>()};
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        double d = s.empty() ? 0 : std::strtod(s.c_str(), &end);
        // The number counts only if strtod used up the whole string: "1e3" gives 1000, while
        // "12abc" stops at the "a" and stays text. Since strtod also takes "nan" and "inf", the
        // result may not be finite.
        if (!s.empty() && end == s.c_str() + s.size()) return {s, d};
        return {s, std::nullopt};
    }
    return {v.dump(), std::nullopt};
}

}  // namespace

void FileRemoteConfig::SetDefaults(const std::map<std::string, double>& defaults) {
    defaults_ = FromDoubles(defaults);
}

void FileRemoteConfig::FetchAndActivate(std::function<void(bool ok)> done) {
    auto fetch = [this] {
        std::string text, why;
        switch (Files::Read(path_, text, &why)) {
            case Files::ReadResult::Missing:
                // This also drops values activated by an earlier fetch, if the file has been
                // deleted since.
                fetched_.clear();  // no file: the defaults hold
                return true;
            case Files::ReadResult::Read:
                break;
            case Files::ReadResult::NotAFile:
            case Files::ReadResult::Failed:
                Log::Error("Remote config " + path_ + " cannot be read (" + why + "); values unchanged");
                return false;
        }
        try {
            nlohmann::json j = nlohmann::json::parse(text);
            if (!j.is_object()) throw std::runtime_error("not an object of keys and values");
            // Cleared only after the text has parsed as an object, so a broken file leaves the
            // earlier values active.
            fetched_.clear();
            for (auto& [k, v] : j.items())
                fetched_[k] = FromJson(v);
            return true;
        } catch (const std::exception& e) {
            Log::Error("Remote config " + path_ + " is unreadable (" + e.what() + "); values unchanged");
            return false;
        }
    };
    // The file is read during this call, so All() shows the new values at once and only the answer
    // waits for the queue. Offline, the file is not touched and the answer is false.
    bool ok = !offline_ && fetch();
    if (done) ServiceQueue::Post([done, ok] { done(ok); });
}

std::map<std::string, RemoteValue> FileRemoteConfig::All() const {
    return Merged(defaults_, fetched_);
}

bool FileRemoteConfig::WriteIfMissing(const std::string& path, const std::map<std::string, double>& values) {
    // Whatever else is at the path, even something unreadable, counts as present and is not
    // overwritten.
    if (std::string text; Files::Read(path, text) != Files::ReadResult::Missing) return true;
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // Whole numbers are written without a fraction, 3.0 as 3, while 2.5 stays 2.5. The bound keeps
    // the cast within long long and sends NaN and infinity to the other branch.
    for (auto& [k, v] : values)
        if (std::fabs(v) < 1e15 && v == std::trunc(v))
            j[k] = static_cast<long long>(v);
        else
            j[k] = v;
    if (Files::WriteAside(path, j.dump(2) + "\n")) return true;
    Log::Warning("Remote config " + path + " could not be written; the defaults hold");
    return false;
}

void ScriptedRemoteConfig::SetDefaults(const std::map<std::string, double>& defaults) {
    defaults_ = FromDoubles(defaults);
}

void ScriptedRemoteConfig::FetchAndActivate(std::function<void(bool ok)> done) {
    ++fetches;
    // In both cases nothing is posted, so the active values do not change either.
    if (neverAnswers || !done) return;
    bool ok = fetchSucceeds;
    // Success is fixed at the call, but `values` is copied when the queue runs this, so edits made
    // in between are activated. The object must still exist then.
    ServiceQueue::Post([this, done, ok] {
        if (ok) active_ = values;
        done(ok);
    });
}

std::map<std::string, RemoteValue> ScriptedRemoteConfig::All() const {
    return Merged(defaults_, active_);
}

}  // namespace us::platform
