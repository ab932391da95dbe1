#pragma once
// Named templates ("ZMan_mult_mob", "Mult_MainPlayerLocal_S"): builders that content
// registers once at start-up. Instantiate runs the builder; the new object's Awake and
// OnEnable run inside the call, after the builder has set every designer value.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace us {

class GameObject;
class Transform;

// Fills `root` (already named after the template) with components and children.
using TemplateBuilder = std::function<void(GameObject& root)>;

// A template reference a designer sets on a component field.
struct Prefab {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

class Resources {
public:
    static void Register(std::string name, TemplateBuilder builder);
    static bool Exists(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();

    // Null, with an error line, when no such template exists.
    static GameObject* Instantiate(std::string_view name, Vec3 position = {},
                                   Quat rotation = Quat(1, 0, 0, 0), Transform* parent = nullptr);
    static GameObject* Instantiate(const Prefab& prefab, Vec3 position = {}, Quat rotation = Quat(1, 0, 0, 0),
                                   Transform* parent = nullptr) {
        return Instantiate(prefab.name, position, rotation, parent);
    }
};

// Builds objects with designer values set before any Awake runs; used by Instantiate and
// scene loading, and by tests and content that make objects by hand.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace us
