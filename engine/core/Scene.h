/*
 * Holds a scene's name, its build index and the unique_ptrs that own its objects, and lets callers
 * only read that list; Engine and GameObject, as friends, change it through Add and Take.
 */
#pragma once
// A loaded scene: owns its objects (roots and their children alike, in creation order).
#include <memory>
#include <string>
#include <vector>

namespace us {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    int objectCount() const { return int(objects_.size()); }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* Add(std::unique_ptr<GameObject> obj);
    // Hands ownership to the caller, so dropping the result destroys the object.
    std::unique_ptr<GameObject> Take(GameObject* obj);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace us
