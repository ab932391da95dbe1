/*
 * Keeps the ordered build list of scenes and turns load calls into requests to the Engine. A name
 * is first resolved to its index, the index is checked against the list, and RequestLoad then gets
 * it with 0 for LoadScene or 1 for the async form. Unknown scenes are logged and refused before
 * the Engine is asked.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace us {

std::vector<SceneManager::Entry>& SceneManager::Build() {
    static std::vector<Entry> build;
    return build;
}

void SceneManager::AddToBuild(std::string name, SceneBuilder builder) {
    for (auto& e : Build())
        if (e.name == name) {
            // Replaced in place, so the scene keeps its build index.
            e.builder = std::move(builder);
            return;
        }
    Build().push_back({std::move(name), std::move(builder)});
}

void SceneManager::ClearBuild() {
    Build().clear();
}

int SceneManager::sceneCountInBuildSettings() {
    return int(Build().size());
}

int SceneManager::BuildIndexOf(std::string_view name) {
    for (size_t i = 0; i < Build().size(); ++i)
        if (Build()[i].name == name) return int(i);
    return -1;
}

std::string SceneManager::NameOf(int buildIndex) {
    // An index outside the list gives an empty name, without an error line.
    if (buildIndex < 0 || buildIndex >= int(Build().size())) return {};
    return Build()[size_t(buildIndex)].name;
}

Scene& SceneManager::GetActiveScene() {
    return Engine::Get().activeScene();
}

// Range check shared by both loads by index: with 3 scenes, 0 to 2 pass and 3 is logged and
// refused.
static bool Known(int index) {
    if (index >= 0 && index < SceneManager::sceneCountInBuildSettings()) return true;
    Log::Error("Scene with build index " + std::to_string(index) + " is not in the build list");
    return false;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!Known(buildIndex)) return false;
    Engine::Get().RequestLoad(buildIndex, 0);
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not in the build list");
        return false;
    }
    return LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!Known(buildIndex)) return nullptr;
    // The 1 puts the load off by one more frame end than the 0 of LoadScene.
    return Engine::Get().RequestLoad(buildIndex, 1);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not in the build list");
        return nullptr;
    }
    return LoadSceneAsync(i);
}

}  // namespace us
