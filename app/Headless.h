#pragma once
#include <cstdint>
#include <string>

#include "app/CommandLine.h"

namespace us::app {

// Plays the build list's first scene, or the zone of --level (checked with CheckLevel by
// the caller), on the virtual clock, and prints a summary as the last line.
int RunHeadless(const Options& options);

// For --level: false, with the reason on standard error, when the build has no such map or
// zone.
bool CheckLevel(const Options& options);
// Hands the zone of --level to its scene as the menu's zone start does, and loads it.
void StartLevel(const Options& options);

// The seed a run uses: --seed, or the engine's own.
uint64_t RunSeed(const Options& options);

}  // namespace us::app
