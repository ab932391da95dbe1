#pragma once
// The game executable run as a player would start it, for the tests of whole runs.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace us::test {

struct GameRun {
    int exitCode;
    std::string out;
};

// Runs a shell command line: what it printed and its exit status.
inline GameRun RunCommand(const std::string& cmd) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0;)
        out.append(buf.data(), n);
    int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs the game executable with `args`, standard error folded into the output. With
// `seconds`, a run still going after them is stopped and exits with 124.
inline GameRun RunGame(const std::string& args, int seconds = 0) {
    return RunCommand((seconds > 0 ? "timeout -k 5 " + std::to_string(seconds) + " " : std::string()) +
                      US_GAME_EXE + " " + args + " 2>&1");
}

}  // namespace us::test
