#pragma once
// The desktop analytics backend: appends one JSON object per event to a file, from a
// background thread, so that logging an event never waits for the disk.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/Analytics.h"

namespace us::platform {

class JsonLinesAnalytics final : public AnalyticsBackend {
public:
    explicit JsonLinesAnalytics(std::string path);
    // Writes what is queued, then stops the thread.
    ~JsonLinesAnalytics() override;

    void Log(const AnalyticsEvent& event) override;
    // Blocks until everything queued so far is on disk; for tests and shutdown.
    void Flush();

private:
    void Run();
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::deque<std::string> queue_;
    bool stop_ = false;
    bool writing_ = false;
    std::thread thread_;
};

}  // namespace us::platform
