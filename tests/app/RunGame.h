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

// Runs the game executable with `args`, standard error folded into the output.
inline GameRun RunGame(const std::string& args) {
    std::string cmd = std::string(US_GAME_EXE) + " " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0;)
        out.append(buf.data(), n);
    int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace us::test
