#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace us {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStderr = true;
    std::ofstream file;
    std::filesystem::path filePath;
    size_t maxBytes = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    return "";
}

void RotateIfNeeded(LogState& s) {
    if (!s.file.is_open() || s.maxBytes == 0) return;
    if (static_cast<size_t>(s.file.tellp()) < s.maxBytes) return;
    s.file.close();
    std::error_code ec;
    auto old = s.filePath;
    old += ".1";
    std::filesystem::rename(s.filePath, old, ec);
    s.file.open(s.filePath, std::ios::app);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(line.size()), line.data());
        if (s.file.is_open()) {
            s.file << Prefix(level) << line << '\n';
            s.file.flush();
            RotateIfNeeded(s);
        }
        for (auto& [id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& sink : sinks)
        sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::SetStderr(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

bool Log::OpenFile(const std::string& dir, size_t maxBytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    s.file.close();
    s.filePath = std::filesystem::path(dir) / "undead-sweep.log";
    s.maxBytes = maxBytes;
    s.file.open(s.filePath, std::ios::app);
    return s.file.is_open();
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
}

LogCapture::LogCapture() {
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_)
        n += l.level == level;
    return n;
}

}  // namespace us
