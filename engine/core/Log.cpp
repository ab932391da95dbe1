#include "engine/core/Log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "engine/core/Files.h"

namespace us {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    // Counts up and is never reset, so the id of a removed sink is not handed out again.
    int nextId = 1;
    bool toStderr = true;
    // -1 means that no file is open.
    int fd = -1;
    std::filesystem::path filePath;
    // 0 turns rotation off.
    size_t maxBytes = 0;
    // What the file is known to hold: its size at open plus every byte written since.
    size_t fileBytes = 0;
    // Remembers that the last write failed, so a run of failures is reported once and not for each
    // line.
    bool failing = false;
};

// Built on first use, so static initialisers in other sources can already log.
LogState& State() {
    static LogState state;
    return state;
}

std::atomic<int>& MinLevel() {
    static std::atomic<int> level{int(LogLevel::Info)};
    return level;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug: ";
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    return "";
}

// Only a regular file: a FIFO in its place would hold up every line, a link to nowhere
// would make a file elsewhere.
int OpenAppend(const std::filesystem::path& path) {
    return Files::OpenAppend(path.string());
}

size_t SizeOf(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? size_t(st.st_size) : 0;
}

// Bytes of `text` that reached the file; fewer than asked on an error such as a full disk.
size_t WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may accept only part of the text, so the loop carries on from what was taken. An
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

void Rotate(LogState& s) {
    auto old = s.filePath;
    old += ".1";
    std::error_code ec;
    // Renamed while still open: if this fails, the descriptor still works and logging continues.
    // After a success it points at the moved file, so it has to be closed and the path opened
    // again. An existing .1 is replaced.
    std::filesystem::rename(s.filePath, old, ec);
    if (ec) return;  // appending goes on; the next line tries again
    ::close(s.fd);
    s.fd = OpenAppend(s.filePath);
    s.fileBytes = s.fd >= 0 ? SizeOf(s.fd) : 0;
}

// Runs with the mutex held, so it must not call Log, which would lock the same mutex again; its
// own warning goes straight to stderr.
void WriteFile(LogState& s, std::string_view text) {
    if (s.fd < 0) return;
    size_t written = WriteAll(s.fd, text);
    s.fileBytes += written;
    if (written < text.size()) {
        // A failed write says nothing about the file's size: rotating now would throw the
        // history away for a file that may be nearly empty.
        if (!s.failing && s.toStderr)
            std::fprintf(stderr, "error: the log file %s cannot be written; its lines are lost until it can\n",
                         s.filePath.c_str());
        s.failing = true;
        return;
    }
    s.failing = false;
    // Checked after the write, so a line is not split between two files and the file may pass the
    // limit. With a limit of 1000 and 990 bytes held, a line of 50 brings it to 1040 and then it
    // rotates.
    if (s.maxBytes > 0 && s.fileBytes >= s.maxBytes) Rotate(s);
}

}  // namespace

std::string Log::Timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    // The _r form fills the caller's own buffer, so threads asking for the time do not share one.
    gmtime_r(&t, &tm);
    char text[96];  // room for any int the compiler imagines
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return text;
}

void Log::Write(LogLevel level, std::string_view line) {
    // Done before taking the lock, so a dropped line costs only an atomic read.
    if (!Enabled(level)) return;
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr || s.fd >= 0) {
            std::string text = Timestamp();
            text += ' ';
            text += Prefix(level);
            text += line;
            text += '\n';
            if (s.toStderr) std::fwrite(text.data(), 1, text.size(), stderr);
            WriteFile(s, text);
        }
        // These are copies, so a sink removed by an earlier sink during this call still gets the
        // current line.
        for (auto& [id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& sink : sinks)
        sink(level, line);
}

void Log::SetLevel(LogLevel level) {
    MinLevel() = int(level);
}

LogLevel Log::Level() {
    return LogLevel(MinLevel().load());
}

void Log::Started(std::string_view version, uint64_t seed, std::string_view dataFolder) {
    Info("Started undead-sweep " + std::string(version) + ", seed " + std::to_string(seed) + ", data folder " +
         std::string(dataFolder));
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
    // Opening again replaces the earlier file. A failure to create the folder shows up as a failed
    // open and so as a false result.
    if (s.fd >= 0) ::close(s.fd);
    s.filePath = std::filesystem::path(dir) / "undead-sweep.log";
    s.maxBytes = maxBytes;
    s.failing = false;
    s.fd = OpenAppend(s.filePath);
    s.fileBytes = s.fd >= 0 ? SizeOf(s.fd) : 0;
    return s.fd >= 0;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.fd >= 0) ::close(s.fd);
    // Marks the file as closed, so that WriteFile skips it and a later OpenFile does not close the
    // descriptor twice.
    s.fd = -1;
}

LogCapture::LogCapture() {
    // The sink holds `this`, which is why captures cannot be copied and why the destructor has to
    // remove it. Lines below the current level do not arrive here.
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
