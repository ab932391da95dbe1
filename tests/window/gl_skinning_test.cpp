// Skinned meshes drawn by the OpenGL backend, in a real (virtual) window: the GPU moves each
// vertex with its bone, a mesh edited in place is drawn as edited, and more meshes than the
// GPU's mesh store first holds are all drawn. Each rig glows red on black, so a pixel tells
// whether a piece is there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/window/GlWindow.h"

namespace us::test {
namespace {

class GlSkinning : public GlWindowTest {
protected:
    void SetUp() override {
        OpenWindow();
        if (!ready()) return;
        BuildScope scope;
        GameObject* go = GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 1, -6});
        go->transform()->LookAt({0, 1, 0});
        camera = go->AddComponent<Camera>();
        camera->drawSky = false;
        camera->backgroundColor = {0, 0, 0, 1};
        glow->SetColor("_EmissionColor", {1, 0, 0, 1});
    }

    // A rig of `bones` transforms under `root`, drawing `mesh`.
    SkinnedMeshRenderer* Rig(GameObject* root, const std::vector<Transform*>& bones,
                             std::shared_ptr<Mesh> mesh) {
        auto* smr = root->AddComponent<SkinnedMeshRenderer>();
        smr->sharedMesh = std::move(mesh);
        smr->SetSharedMaterial(glow);
        smr->shadowCastingMode = ShadowCastingMode::Off;
        smr->SetBones(bones);
        return smr;
    }

    // Whether the last frame is red where `world` shows.
    bool RedAt(Vec3 world) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!render->backend().ReadPixels(w, h, rgba)) return false;
        Vec3 s = camera->WorldToScreenPoint(world);
        int x = int(s.x), y = h - 1 - int(s.y);
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }

    Camera* camera = nullptr;
    std::shared_ptr<Material> glow = std::make_shared<Material>(Color{0, 0, 0, 1});
};

TEST_F(GlSkinning, EachVertexFollowsItsBoneAndAnEditedMeshIsDrawnAsEdited) {
    GameObject *root = nullptr, *arm = nullptr;
    SkinnedMeshRenderer* smr = nullptr;
    auto piece = Mesh::Box({0.5f, 0.5f, 0.5f});
    {
        BuildScope scope;
        root = GameObject::Create("Rig");
        arm = GameObject::Create("Arm", root->transform());
        arm->transform()->SetLocalPosition({0, 1, 0});
        // The body's piece at the root, the arm's a unit up its bone.
        smr = Rig(root, {root->transform(), arm->transform()},
                  Mesh::Merge({{piece.get(), Mat4(1.0f), 0},
                               {piece.get(), glm::translate(Mat4(1.0f), Vec3(0, 2, 0)), 1}}));
    }
    struct Step {
        const char* what;
        std::function<void()> act;
        Vec3 armPiece, empty;
    };
    const Step steps[] = {
        {"at rest", [] {}, {0, 2, 0}, {1.5f, 1, 0}},
        // A quarter turn about z at the joint swings the piece a unit to the side.
        {"the arm turned",
         [&] { arm->transform()->SetLocalRotation(math::Euler(0, 0, 90)); },
         {-1, 1, 0},
         {0, 2, 0}},
        {"the whole rig moved",
         [&] {
             root->transform()->SetPosition({1, 0, 0});
         },
         {0, 1, 0},
         {-1, 1, 0}},
        {"the arm's piece edited in place",
         [&] {
             for (size_t i = piece->vertices.size(); i < smr->sharedMesh->vertices.size(); ++i)
                 smr->sharedMesh->vertices[i].position.y += 1;
             smr->sharedMesh->MarkChanged();
         },
         {-1, 1, 0},
         {0, 1, 0}},
    };
    for (const Step& s : steps) {
        s.act();
        engine->Frame();
        EXPECT_TRUE(RedAt(s.armPiece)) << s.what;
        EXPECT_FALSE(RedAt(s.empty)) << s.what;
        EXPECT_TRUE(RedAt(root->transform()->position())) << s.what << ": the body's piece";
    }
}

// Each ball is a mesh of its own, about 9000 vertices; together more than the store first
// holds, so it starts again, larger, and still draws every one.
TEST_F(GlSkinning, MoreMeshesThanTheStoreFirstHoldsAreAllDrawn) {
    std::vector<Vec3> centres;
    {
        BuildScope scope;
        for (int i = 0; i < 16; ++i) {
            Vec3 at{float(i % 4) * 1.1f - 1.65f, float(i / 4) * 1.1f - 0.65f, 0};
            GameObject* go = GameObject::Create("Ball");
            go->transform()->SetPosition(at);
            Rig(go, {go->transform()}, Mesh::Sphere(0.4f, 48, 32));
            centres.push_back(at);
        }
    }
    for (int frame = 0; frame < 2; ++frame) {
        engine->Frame();
        for (size_t i = 0; i < centres.size(); ++i)
            EXPECT_TRUE(RedAt(centres[i])) << "ball " << i << ", frame " << frame;
    }
    EXPECT_EQ(render->stats().drawCalls, render->lastFrame().CountDrawCalls());
}

}  // namespace
}  // namespace us::test
