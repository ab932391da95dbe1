/*
 * Counts draw calls to check that batching works at the scale of a level. One suite builds a
 * crowded scene from a parameter, draws a frame, compares the counters with bounds and then adds
 * more boxes to see that the calls do not grow. A separate test adds objects one at a time and
 * follows the count after each frame, as the counters describe the last frame drawn.
 */
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/CaseNames.h"
#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

// How the 16 pieces of a rig are drawn: each with the mesh of its kind, each with the same box
// mesh, or all merged into one skinned mesh.
enum class RigKind { MeshPerPiece, ScaledUnitBoxes, SkinnedBody };

struct LevelCase {
    const char* what;
    RigKind rigs;
    bool shadows;
    int boxes;
};

class Batching : public RenderTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    void BuildLevel(const LevelCase& c) {
        MakeCamera({0, 40, -70}, {0, 0, 0})->farClipPlane = 500;
        // Everything casts: the most the shadow pass can cost.
        RenderSettings::shadowDistance = 200;
        {
            BuildScope scope;
            GameObject* sun = GameObject::Create("Sun");
            sun->transform()->SetRotation(math::Euler(50, -30, 0));
            sun->AddComponent<Light>()->shadows = c.shadows ? LightShadows::Hard : LightShadows::None;
        }
        // One mesh per kind of piece, made once and shared by every rig, as a template does.
        std::vector<std::shared_ptr<Mesh>> pieceMeshes;
        // Sixteen different widths, from 0.1 to 0.4, so that the pieces of one rig cannot share a
        // mesh while equal pieces of different rigs do.
        for (int p = 0; p < 16; ++p)
            pieceMeshes.push_back(Mesh::Box({0.1f + 0.02f * float(p), 0.3f, 0.15f}));
        auto body = std::make_shared<Material>(Color{0.4f, 0.5f, 0.3f, 1});
        // Twenty rigs in rows of five: rig 7 stands at x = 2 * 4 - 8 = 0, z = 1 * 4 = 4.
        for (int r = 0; r < 20; ++r) {
            BuildScope scope;
            GameObject* root = GameObject::Create("Rig" + std::to_string(r));
            root->transform()->SetPosition({float(r % 5) * 4 - 8, 0, float(r / 5) * 4});
            std::vector<Transform*> bones;
            for (int p = 0; p < 16; ++p) {
                GameObject* bone = GameObject::Create("Bone" + std::to_string(p), root->transform());
                bone->transform()->SetLocalPosition({0, 0.1f * float(p), 0});
                bones.push_back(bone->transform());
                // A skinned rig keeps its bones as bare transforms; the geometry comes from the
                // merged mesh on the root.
                if (c.rigs == RigKind::SkinnedBody) continue;
                auto* mr = bone->AddComponent<MeshRenderer>();
                mr->mesh = c.rigs == RigKind::MeshPerPiece ? pieceMeshes[size_t(p)] : unitBox;
                mr->SetSharedMaterial(body);
                // Hit colours are per instance and must not split the batch.
                if (p == 3) mr->material()->SetColor("_Color", {1, 0, 0, 1});
            }
            if (c.rigs == RigKind::SkinnedBody) {
                std::vector<Mesh::Part> parts;
                // Each part is moved to where its bone rests and carries the bone's index p. The
                // list of bones is filled in the same order, and the two must keep matching.
                for (int p = 0; p < 16; ++p)
                    parts.push_back({pieceMeshes[size_t(p)].get(),
                                     glm::translate(Mat4(1.0f), Vec3(0, 0.1f * float(p), 0)), p});
                auto* smr = root->AddComponent<SkinnedMeshRenderer>();
                smr->sharedMesh = Mesh::Merge(parts);
                smr->SetSharedMaterial(body);
                smr->SetBones(bones);
            }
        }
        // Rows of twenty, 3 apart: box 45 lies at x = 5 * 3 - 30 = -15, z = 2 * 3 - 20 = -14.
        for (int i = 0; i < c.boxes; ++i) {
            MeshRenderer* b = MakeBox({float(i % 20) * 3 - 30, 0.5f, float(i / 20) * 3 - 20});
            b->transform()->SetLocalScale({1 + float(i % 3), 1, 1});
            // Every box gets a material object of its own, in ten colours, so batching cannot rely
            // on boxes sharing one.
            b->SetMaterial(std::make_shared<Material>(Color{0.1f * float(i % 10), 0.3f, 0.2f, 1}));
        }
        for (int s = 0; s < 5; ++s) {
            BuildScope scope;
            GameObject* go = GameObject::Create("Sparks" + std::to_string(s));
            go->transform()->SetPosition({float(s) * 5 - 10, 1, 0});
            auto* ps = go->AddComponent<ParticleSystem>();
            // With emission off, no play on awake and a long life, the particles are just those
            // emitted by hand, 5 * 100 = 500, and none expire before the count.
            ps->main.startLifetime = 100;
            ps->main.playOnAwake = false;
            ps->emission.enabled = false;
            ps->Emit(100);
        }
    }

    std::shared_ptr<Mesh> unitBox = Mesh::Box();
};

TEST_P(Batching, ALevelOfRigsBoxesAndParticlesTakesFewDrawCalls) {
    const LevelCase& c = GetParam();
    BuildLevel(c);
    engine.Frame();
    const RenderStats& s = render.stats();
    // With 200 boxes this is 320 + 200 = 520 renderers for separate pieces and 20 + 200 = 220 for
    // skinned rigs.
    EXPECT_EQ(s.renderersDrawn, c.rigs == RigKind::SkinnedBody ? 20 + c.boxes : 20 * 16 + c.boxes) << c.what;
    EXPECT_EQ(s.particlesDrawn, 500) << c.what;
    // Far below the number of renderers in any of the cases, so one call per renderer would fail.
    EXPECT_LE(s.drawCalls, 150) << c.what;
    // This holds for skinned rigs as well, because the plain boxes cast shadows too.
    EXPECT_EQ(render.lastFrame().views.at(0).shadowCasters.empty(), !c.shadows) << c.what;
    std::printf("[ figure   ] %s: %d draw calls\n", c.what, s.drawCalls);

    // More of the same meshes add instances, not calls.
    int before = s.drawCalls;
    // They use the fixture's default mesh and material. Many lie in the same spot, which does not
    // matter as just the calls are counted.
    for (int i = 0; i < 100; ++i)
        MakeBox({float(i % 10), 0.5f, 30});
    engine.Frame();
    EXPECT_EQ(render.stats().drawCalls, before) << c.what;
}

// Found by the test library through the argument's type, so a failing case is printed by its
// description.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Batching,
    ::testing::Values(LevelCase{"a mesh per piece kind, with shadows", RigKind::MeshPerPiece, true, 200},
                      LevelCase{"a mesh per piece kind, no shadows", RigKind::MeshPerPiece, false, 200},
                      LevelCase{"scaled unit boxes", RigKind::ScaledUnitBoxes, true, 200},
                      LevelCase{"skinned whole bodies", RigKind::SkinnedBody, true, 200}),
    PrintedCaseName());

TEST_F(RenderTest, DrawCallsCountWhatTheFrameHolds) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    engine.Frame();
    EXPECT_EQ(render.stats().drawCalls, 1) << "the sky";
    MakeBox({0, 0, 0});
    MakeBox({1, 0, 0});
    engine.Frame();
    EXPECT_EQ(render.stats().drawCalls, 2) << "sky and one batch of boxes";
    MakeBox({2, 0, 0}, Mesh::Sphere());
    engine.Frame();
    EXPECT_EQ(render.stats().drawCalls, 3) << "a second mesh, a second batch";
    auto glass = std::make_shared<Material>(Color{1, 1, 1, 0.5f});
    glass->transparent = true;
    // The same mesh as the first boxes, so it is the transparent material that calls for a
    // separate batch.
    MakeBox({-1, 0, 0})->SetSharedMaterial(glass);
    engine.Frame();
    EXPECT_EQ(render.stats().drawCalls, 4) << "transparent boxes draw after the opaque ones";
    // The camera stands at z = -10 and looks towards +z, so this box is behind it.
    MakeBox({0, 0, -50});
    engine.Frame();
    EXPECT_EQ(render.stats().drawCalls, 4) << "unseen boxes add nothing";
    // Two boxes, the sphere and the glass box; the one behind the camera is not counted.
    EXPECT_EQ(render.stats().renderersDrawn, 4);
}

}  // namespace
}  // namespace us::test
