#pragma once
// The files a scripted run reads and writes besides the game's own: the input recording it
// replays (--input), the one it records (--record), its event log (--events) and the UI it
// ends on (--dump-ui). Open after the input system is installed and before the first frame.
// A recording starts with a "# screen W H" comment: a headless replay takes that screen
// size, so pointer positions land where they landed.
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "app/CommandLine.h"
#include "engine/input/InputRecording.h"

namespace us::app {

class RunFiles {
public:
    RunFiles() = default;
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    // Exit code 0 when every file could be opened; otherwise the code to exit with (2 for
    // a recording that is missing or not a recording, 1 for a file that cannot be written),
    // the reason on standard error.
    int Open(const Options& options);
    // After the last frame: writes the recording and the UI dump. False, with the reason on
    // standard error, when one of them could not be written.
    bool Finish();

private:
    Options options_;
    std::ofstream events_;
    std::unique_ptr<InputRecording> recording_;
    std::pair<int, int> screenAtStart_{0, 0};
    bool finished_ = false;
};

}  // namespace us::app
