/*
 * Keeps one map from template name to builder and turns a name into an object. Instantiate looks
 * the name up, opens a BuildScope, creates the object, runs the builder and then places the root.
 * The scope brackets those steps with the engine's BeginBuild and EndBuild.
 */
#include "engine/core/Resources.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace us {
namespace {
// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, TemplateBuilder, std::less<>>& Templates() {
    static std::map<std::string, TemplateBuilder, std::less<>> templates;
    return templates;
}
}  // namespace

void Resources::Register(std::string name, TemplateBuilder builder) {
    // A name registered again replaces the earlier builder.
    Templates()[std::move(name)] = std::move(builder);
}

bool Resources::Exists(std::string_view name) {
    return Templates().find(name) != Templates().end();
}

std::vector<std::string> Resources::Names() {
    std::vector<std::string> out;
    for (auto& [n, b] : Templates())
        out.push_back(n);
    return out;
}

void Resources::Clear() {
    Templates().clear();
}

GameObject* Resources::Instantiate(std::string_view name, Vec3 position, Quat rotation, Transform* parent) {
    auto it = Templates().find(name);
    if (it == Templates().end()) {
        Log::Error("Resources: no template named '" + std::string(name) + "'");
        return nullptr;
    }
    // A copy: the builder may register templates.
    TemplateBuilder builder = it->second;
    BuildScope scope;
    GameObject* go = GameObject::Create(std::string(name), parent);
    builder(*go);
    // Placed after the builder has run, so the caller's pose overrides one the builder gave the
    // root.
    go->transform()->SetPositionAndRotation(position, rotation);
    return go;
}

BuildScope::BuildScope() {
    Engine::Get().BeginBuild();
}
BuildScope::~BuildScope() {
    Engine::Get().EndBuild();
}

}  // namespace us
