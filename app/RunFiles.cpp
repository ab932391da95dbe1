#include "app/RunFiles.h"

#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/UiDump.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/input/InputSystem.h"
#include "game/level/GameEvents.h"

namespace us::app {

namespace {

bool WriteFile(const std::string& path, const std::string& text, const char* what) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the last buffered bytes, so the test below also sees a failure such as a
    // full disk.
    out.close();
    if (out) return true;
    std::cerr << "undead-sweep: the " << what << " could not be written to " << path << "\n";
    return false;
}

constexpr std::string_view kScreenLine = "# screen ";

std::string ScreenLine(std::pair<int, int> size) {
    return std::string(kScreenLine) + std::to_string(size.first) + " " + std::to_string(size.second) + "\n";
}

// The "# screen W H" comment a recording starts with, when it does.
std::optional<std::pair<int, int>> RecordedScreen(std::string_view text) {
    if (text.substr(0, kScreenLine.size()) != kScreenLine) return std::nullopt;
    // For "# screen 1280 720" and a newline, the prefix is 9 characters and the newline is at 17,
    // so 8 characters, "1280 720", are parsed. Without a newline the count is huge and substr
    // stops at the end of the text.
    std::istringstream line(
        std::string(text.substr(kScreenLine.size(), text.find('\n') - kScreenLine.size())));
    int w = 0, h = 0;
    if (!(line >> w >> h) || w <= 0 || h <= 0 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace

RunFiles::~RunFiles() {
    GameEvents::SetSink(nullptr);
    if (InputSystem* input = InputSystem::Current()) input->Record(nullptr);
}

int RunFiles::Open(const Options& o) {
    options_ = o;
    InputSystem* input = InputSystem::Current();
    if (!o.inputFile.empty()) {
        // Only a regular file: a FIFO would hold up the start, and a folder read as nothing
        // would play as an empty recording.
        std::string text, why;
        Files::ReadResult read = Files::Read(o.inputFile, text, &why);
        if (read == Files::ReadResult::NotAFile) {
            std::cerr << "undead-sweep: " << o.inputFile << " is not an input recording (" << why << ")\n";
            return 2;
        }
        if (read != Files::ReadResult::Read) {
            std::cerr << "undead-sweep: cannot read the input recording " << o.inputFile << " (" << why
                      << ")\n";
            return 2;
        }
        std::string error;
        auto recording = InputRecording::Parse(text, &error);
        if (!recording) {
            std::cerr << "undead-sweep: " << o.inputFile << " is not an input recording (" << error << ")\n";
            return 2;
        }
        if (input) input->script().Play(*recording);
        // Pointer positions mean what they meant only on a screen of the recorded size.
        if (auto size = RecordedScreen(text); size && o.headless)
            Screen::SetResolution(size->first, size->second, false);
    }
    if (!o.eventsFile.empty()) {
        events_.open(o.eventsFile, std::ios::binary | std::ios::trunc);
        if (!events_) {
            std::cerr << "undead-sweep: cannot write the event log " << o.eventsFile << "\n";
            return 1;
        }
        // Flushed per line, so a run that is killed still leaves every event before it.
        GameEvents::SetSink([this](const GameEvent& e) { events_ << e.ToJson() << std::endl; });
    }
    if (!o.recordFile.empty() && input) {
        // Made now, so an unwritable path fails before the session is played, not after.
        if (!WriteFile(o.recordFile, "", "input recording")) return 1;
        recording_ = std::make_unique<InputRecording>();
        screenAtStart_ = {Screen::width, Screen::height};
        input->Record(recording_.get());
    }
    return 0;
}

bool RunFiles::Finish() {
    if (finished_) return true;
    finished_ = true;
    GameEvents::SetSink(nullptr);
    bool ok = true;
    if (events_.is_open()) {
        // A write that failed earlier leaves the stream failed, so the one test after closing
        // covers the whole log.
        events_.close();
        if (!events_) {
            std::cerr << "undead-sweep: the event log could not be written to " << options_.eventsFile
                      << "\n";
            ok = false;
        }
    }
    if (recording_) {
        if (InputSystem* input = InputSystem::Current()) input->Record(nullptr);
        // WriteFile stands before ok so that it runs even when the event log failed; the same
        // holds for the dump below.
        ok = WriteFile(options_.recordFile, ScreenLine(screenAtStart_) + recording_->ToText(),
                       "input recording") &&
             ok;
    }
    if (!options_.dumpUiFile.empty())
        ok = WriteFile(options_.dumpUiFile, UiDumpText(DumpUi()), "UI dump") && ok;
    return ok;
}

}  // namespace us::app
