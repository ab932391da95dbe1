#pragma once
// A count raised whenever a UI component is enabled or disabled (which activation and
// destruction also do), so the UI system can keep the typed lists of what it walks each
// frame and rebuild them only when they may have changed.
#include <cstdint>

namespace us::ui {

uint64_t StructureVersion();
void StructureChanged();

}  // namespace us::ui
