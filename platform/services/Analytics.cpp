/*
 * Hands each named event to whichever backend is installed for the whole process, and drops it
 * when there is none. A second part keeps events in a list so that tests can read them back or
 * count them. The installed backend and the list have separate mutexes, so logging may run on one
 * thread while another swaps the backend or reads the list.
 */
#include "platform/services/Analytics.h"

namespace us::platform {
namespace {
std::mutex backendMutex;
std::shared_ptr<AnalyticsBackend> backend;
}  // namespace

void Analytics::SetBackend(std::shared_ptr<AnalyticsBackend> b) {
    std::lock_guard lock(backendMutex);
    backend = std::move(b);
}

// Returns a shared copy, so a backend replaced while LogEvent is using it lives until that call
// ends, and its Log runs without backendMutex held.
std::shared_ptr<AnalyticsBackend> Analytics::Backend() {
    std::lock_guard lock(backendMutex);
    return backend;
}

void Analytics::LogEvent(const std::string& name) {
    if (auto b = Backend()) b->Log({name, {}, 0});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, long long value) {
    if (auto b = Backend()) b->Log({name, parameter, value});
}

void RecordingAnalytics::Log(const AnalyticsEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

std::vector<AnalyticsEvent> RecordingAnalytics::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> RecordingAnalytics::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : events_)
        out.push_back(e.parameter.empty() ? e.name
                                          : e.name + "(" + e.parameter + "=" + std::to_string(e.value) + ")");
    return out;
}

int RecordingAnalytics::Count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : events_)
        n += e.name == name;
    return n;
}

}  // namespace us::platform
