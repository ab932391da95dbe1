/*
 * Moves objects into and out of a scene's owning list, keeping each object's scene_ pointer in
 * step with it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace us {

// Defined here because destroying the unique_ptrs needs GameObject to be a complete type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::Add(std::unique_ptr<GameObject> obj) {
    obj->scene_ = this;
    objects_.push_back(std::move(obj));
    return objects_.back().get();
}

std::unique_ptr<GameObject> Scene::Take(GameObject* obj) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [obj](auto& p) { return p.get() == obj; });
    // An object that is not in this scene is left untouched and the caller gets null.
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    obj->scene_ = nullptr;
    return out;
}

}  // namespace us
