#pragma once
// Registers every template and every scene of the build list. Call once before the
// first Engine frame; calling it again is harmless.
namespace us::content {
void RegisterAll();
}  // namespace us::content
