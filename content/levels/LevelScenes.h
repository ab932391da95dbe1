#pragma once
// Adds a scene to the build list for every map of Maps(), in map order after the menu.
namespace us::content {
void RegisterLevelScenes();
}  // namespace us::content
