#pragma once
// Remote tuning values: defaults registered by the game, a fetch that replaces them with the
// service's values, and a read of every value. The desktop reads a JSON file of the config
// folder, which the user may edit; so a value may be anything, and the game checks each.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/services/ServiceQueue.h"

namespace us::platform {

struct RemoteValue {
    // As the service holds it (JSON text on the desktop).
    std::string text;
    // The value read as a number; none when it is not one. May be NaN or infinite.
    std::optional<double> number;
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    virtual void SetDefaults(const std::map<std::string, double>& defaults) = 0;
    // Fetches with a cache age of zero and activates what came; `done(true)` on success.
    virtual void FetchAndActivate(std::function<void(bool ok)> done) = 0;
    // The defaults, overridden by the activated values.
    virtual std::map<std::string, RemoteValue> All() const = 0;
};

// Values for tests: a number, or text that is not one.
RemoteValue RemoteNumber(double v);
RemoteValue RemoteText(const std::string& text);

// The desktop service: "remote-config.json" in the config folder, an object of keys and
// values. A missing file gives the defaults; a broken one fails the fetch.
class FileRemoteConfig final : public RemoteConfigService {
public:
    FileRemoteConfig(std::string path, bool offline) : path_(std::move(path)), offline_(offline) {}
    void SetDefaults(const std::map<std::string, double>& defaults) override;
    void FetchAndActivate(std::function<void(bool ok)> done) override;
    std::map<std::string, RemoteValue> All() const override;

    static constexpr const char* kFileName = "remote-config.json";
    // Writes `values` as the file when there is none yet; false when it could not.
    static bool WriteIfMissing(const std::string& path, const std::map<std::string, double>& values);

private:
    std::string path_;
    bool offline_;
    std::map<std::string, RemoteValue> defaults_, fetched_;
};

class ScriptedRemoteConfig final : public RemoteConfigService {
public:
    std::map<std::string, RemoteValue> values;
    bool fetchSucceeds = true;
    bool neverAnswers = false;

    void SetDefaults(const std::map<std::string, double>& defaults) override;
    void FetchAndActivate(std::function<void(bool ok)> done) override;
    std::map<std::string, RemoteValue> All() const override;
    int fetches = 0;

private:
    std::map<std::string, RemoteValue> defaults_, active_;
};

}  // namespace us::platform
