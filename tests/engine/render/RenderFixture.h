/*
 * Sets up a fresh engine with its render system for each test; a test places objects with the
 * helpers, runs a frame and reads the outcome from the render system.
 */
#pragma once
// An engine with the null renderer on an 800 x 600 screen, and helpers that place cameras
// and boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace us::test {

class RenderTest : public ::testing::Test {
protected:
    RenderTest() : render(RenderSystem::Install(engine)) {
        Screen::width = 800;
        Screen::height = 600;
    }
    // The screen size is global, so it is put back for the tests that follow.
    ~RenderTest() override { Screen::Reset(); }

    Camera* MakeCamera(Vec3 at, Vec3 lookAt, const std::string& tag = "MainCamera") {
        BuildScope scope;
        GameObject* go = GameObject::Create("Camera");
        go->tag = tag;
        go->transform()->SetPosition(at);
        go->transform()->LookAt(lookAt);
        return go->AddComponent<Camera>();
    }
    MeshRenderer* MakeBox(Vec3 at, const std::shared_ptr<Mesh>& mesh = nullptr, int layer = 0) {
        // One mesh shared by all boxes made without their own, which together with the shared
        // material lets them fall into one batch.
        static const std::shared_ptr<Mesh> unit = Mesh::Box();
        BuildScope scope;
        GameObject* go = GameObject::Create("Box");
        go->layer = layer;
        go->transform()->SetPosition(at);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = mesh ? mesh : unit;
        mr->SetSharedMaterial(material);
        return mr;
    }

    // Must stay declared above the render system's reference, since members are built in order of
    // declaration and the reference comes from installing into this engine.
    Engine engine;
    RenderSystem& render;
    std::vector<std::string> journal;
    std::shared_ptr<Material> material = std::make_shared<Material>(Color{0.5f, 0.5f, 0.5f, 1});
};

}  // namespace us::test
