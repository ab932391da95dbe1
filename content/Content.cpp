#include "content/Content.h"

#include "engine/core/Core.h"

namespace us::content {

void RegisterAll() {
    // Build index 0 is the main menu; until it exists the build list holds an empty scene.
    if (SceneManager::BuildIndexOf("MainMenu") < 0) SceneManager::AddToBuild("MainMenu", [](Scene&) {});
}

}  // namespace us::content
