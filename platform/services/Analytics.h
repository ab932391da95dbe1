#pragma once
// Analytics events: a plain name with at most one integer parameter, plus the predefined
// app-open, level-start, level-end, level-up and purchase events. Sending never waits:
// a backend queues and writes in the background.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace us::platform {

struct AnalyticsEvent {
    std::string name;
    std::string parameter;  // empty: none
    long long value = 0;
};

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Log(const AnalyticsEvent& event) = 0;
};

class Analytics {
public:
    // Names of the predefined events.
    static constexpr const char* kAppOpen = "app_open";
    static constexpr const char* kLevelStart = "level_start";
    static constexpr const char* kLevelEnd = "level_end";
    static constexpr const char* kLevelUp = "level_up";
    static constexpr const char* kPurchase = "purchase";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, long long value);

    // Null drops every event (the default until the app or a test installs one).
    static void SetBackend(std::shared_ptr<AnalyticsBackend> backend);
    static std::shared_ptr<AnalyticsBackend> Backend();
};

// Keeps every event in memory; for tests.
class RecordingAnalytics final : public AnalyticsBackend {
public:
    void Log(const AnalyticsEvent& event) override;
    std::vector<AnalyticsEvent> Events() const;
    // Names in order, with "name(parameter=value)" for events that carry one.
    std::vector<std::string> Names() const;
    int Count(const std::string& name) const;

private:
    mutable std::mutex mutex_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace us::platform
