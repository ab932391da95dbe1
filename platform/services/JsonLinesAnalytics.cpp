/*
 * Turns each event into one line of JSON on the caller's thread and leaves the file work to a
 * single background thread. Log fills queue_ under the mutex; Run swaps the whole queue out,
 * writes it unlocked and then signals drained_ for Flush.
 */
#include "platform/services/JsonLinesAnalytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace us::platform {

// thread_ is the last member declared, so the mutex, conditions and flags that Run uses exist
// before it starts.
JsonLinesAnalytics::JsonLinesAnalytics(std::string path)
    : path_(std::move(path)), thread_([this] { Run(); }) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void JsonLinesAnalytics::Log(const AnalyticsEvent& event) {
    nlohmann::json j;
    j["event"] = event.name;
    if (!event.parameter.empty()) j["params"] = {{event.parameter, event.value}};
    j["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(j.dump());
    }
    wake_.notify_one();
}

void JsonLinesAnalytics::Flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: Run empties it before writing, and writing_ covers that gap.
    drained_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void JsonLinesAnalytics::Run() {
    bool reported = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        std::deque<std::string> batch;
        batch.swap(queue_);
        writing_ = true;
        lock.unlock();
        if (!batch.empty()) {
            // Only a regular file: a FIFO would hold this thread, and the exit with it.
            int fd = Files::OpenAppend(path_);
            FILE* f = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
            // Once fdopen succeeds, fclose closes the descriptor too; only a failed fdopen leaves
            // it to be closed here.
            if (fd >= 0 && !f) ::close(fd);
            if (f) {
                for (auto& line : batch)
                    std::fprintf(f, "%s\n", line.c_str());
                std::fclose(f);
            } else if (!reported) {
                // Analytics must never disturb play: say it once and drop events.
                Log::Warning("Analytics: cannot write " + path_ + "; events are dropped");
                reported = true;
            }
        }
        lock.lock();
        writing_ = false;
        drained_.notify_all();
        // Events logged during the write are still queued now, so a stop request takes another
        // pass for them first.
        if (stop_ && queue_.empty()) return;
    }
}

}  // namespace us::platform
