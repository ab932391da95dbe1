#pragma once
// Where the game keeps its files on the desktop (XDG base directories), unless a flag or
// the environment points every file elsewhere.
#include <string>

namespace us::platform {

struct Paths {
    std::string data;      // store, analytics, caches
    std::string state;     // logs
    std::string config;    // input bindings
    std::string pictures;  // screenshots; empty: the desktop's own pictures folder
};

// `dataDirFlag` (from --data-dir) wins, then UNDEAD_SWEEP_DATA_DIR; either puts every
// folder there. Otherwise $XDG_*_HOME/undead-sweep with the usual fallbacks under $HOME.
// An empty or relative UNDEAD_SWEEP_DATA_DIR is refused with a warning line, as relative
// XDG values are ignored.
Paths ResolvePaths(const std::string& dataDirFlag);
// Creates the folder and its parents; false (with an error line) when it cannot.
bool EnsureDir(const std::string& dir);

}  // namespace us::platform
