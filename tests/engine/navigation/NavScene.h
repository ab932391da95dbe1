#pragma once
// Small scenes for the navigation tests: an engine with physics and navigation, a cache
// folder of its own, and builders for ground, walls, agents and obstacles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/Core.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace us::test {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        static std::atomic<int> n{0};
        path =
            fs::temp_directory_path() / ("us-nav-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

class NavScene : public ::testing::Test {
protected:
    TempDir cache;
    Engine engine;
    PhysicsWorld& world = Physics::Install(engine);
    NavigationSystem& nav = NavMesh::Install(engine);

    NavScene() { nav.cacheDirectory = cache.path.string(); }

    GameObject* Box(const char* name, Vec3 center, Vec3 size) {
        BuildScope scope;
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(center);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // A 40 m square floor whose top is at y = 0.
    GameObject* Ground(float size = 40) { return Box("ground", Vec3(0, -0.5f, 0), Vec3(size, 1, size)); }
    // A wall 2 m high standing on the floor.
    GameObject* Wall(Vec3 footCenter, Vec3 size) {
        return Box("wall", footCenter + Vec3(0, size.y * 0.5f, 0), size);
    }
    NavMeshAgent* Agent(Vec3 at, const char* name = "agent") {
        BuildScope scope;
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    NavMeshObstacle* Obstacle(Vec3 center, NavMeshObstacle::Shape shape, bool carving) {
        BuildScope scope;
        GameObject* go = GameObject::Create("obstacle");
        go->transform()->SetPosition(center);
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->shape = shape;
        o->carving = carving;
        return o;
    }
    bool Build() { return nav.Build(); }
    // Runs until the agent stands within `tolerance` of the point (or the time is up).
    bool Reaches(NavMeshAgent* a, Vec3 p, float tolerance, double seconds) {
        int frames = int(seconds * 60);
        return engine.RunUntil([&] { return Flat(a->transform()->position() - p) <= tolerance; }, frames);
    }
    static float Flat(Vec3 d) { return glm::length(Vec2(d.x, d.z)); }
};

}  // namespace us::test
