#pragma once
// The one log of the game: debug, info, warning and error lines to every sink.
// Desktop sinks are stderr and a rotating file; tests add a capture sink. Lines on stderr and
// in the file start with the UTC time; sinks get the text alone. Debug lines are dropped
// unless SetLevel(LogLevel::Debug) turned them on.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace us {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // Lines below `level` go nowhere; Info unless changed.
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static bool Enabled(LogLevel level) { return level >= Level(); }

    // The line that marks a start of the program in the log's history.
    static void Started(std::string_view version, uint64_t seed, std::string_view dataFolder);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static void SetStderr(bool on);
    // Appends to DIR/undead-sweep.log. Once the file is known to hold maxBytes (its size at
    // open plus what was written since), it moves to .1, replacing the older history, and a
    // new file begins. A write that fails (a full disk) loses that line only: it never
    // rotates, so the history already on disk is kept.
    static bool OpenFile(const std::string& dir, size_t maxBytes = 1 << 20);
    static void CloseFile();
    // The UTC time as lines carry it, e.g. "2026-05-04T13:02:07.250Z".
    static std::string Timestamp();
};

// Records every line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int sink_;
};

}  // namespace us
