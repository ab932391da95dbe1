#pragma once
#include "app/CommandLine.h"

namespace us::app {

// Returned by RunPresentation when no window could be opened.
inline constexpr int kNoWindow = -1;

// Plays the game, or the demo named in the options, in a window with rendering, UI and
// input; a headless demo runs on the null renderer instead. Prints a summary line with the
// median frame time and draw calls at the end.
int RunPresentation(const Options& options);

}  // namespace us::app
