#pragma once
#include "app/CommandLine.h"

namespace us::app {
// Plays the build list's first scene on the virtual clock and prints a summary line.
int RunHeadless(const Options& options);
}  // namespace us::app
