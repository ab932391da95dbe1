#pragma once
// The build list of scenes (index 0 first) and scene loading. A load completes at the end of
// a frame: LoadScene at the end of the current one, LoadSceneAsync at the end of the next.
// Objects kept with DontDestroyOnLoad survive; every other object is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace us {

class Scene;

// Creates the scene's objects; called with the new scene already active.
using SceneBuilder = std::function<void(Scene&)>;

struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
    std::function<void()> completed;
};

class SceneManager {
public:
    static void AddToBuild(std::string name, SceneBuilder builder);
    static void ClearBuild();
    static int sceneCountInBuildSettings();
    // -1 when the build list has no such scene.
    static int BuildIndexOf(std::string_view name);
    static std::string NameOf(int buildIndex);

    static Scene& GetActiveScene();
    // False (with an error line) for an unknown scene.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

private:
    friend class Engine;
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    static std::vector<Entry>& Build();
};

}  // namespace us
