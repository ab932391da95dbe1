#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Light.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

// A two-bone rig (body and arm) as one skinned mesh, seen by the main camera, under a sun
// with shadows, so that each frame asks for its bounds and palette several times.
class SkinnedFrames : public RenderTest {
public:
    SkinnedFrames() {
        MakeCamera({0, 1, -10}, {0, 1, 0});
        BuildScope scope;
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetRotation(math::Euler(50, -30, 0));
        sun->AddComponent<Light>()->shadows = LightShadows::Hard;
        root = GameObject::Create("Rig");
        arm = GameObject::Create("Arm", root->transform());
        arm->transform()->SetLocalPosition({0, 1, 0});
        smr = root->AddComponent<SkinnedMeshRenderer>();
        smr->sharedMesh = Merged();
        smr->SetSharedMaterial(material);
        smr->SetBones({root->transform(), arm->transform()});
    }

    std::shared_ptr<Mesh> Merged() const {
        return Mesh::Merge(
            {{piece.get(), Mat4(1.0f), 0}, {piece.get(), glm::translate(Mat4(1.0f), Vec3(0, 1.5f, 0)), 1}});
    }
    // The last frame's opaque instance of the fixture's rig, or null.
    const SkinnedInstance* Drawn() const {
        for (const SkinnedInstance& s : render.lastFrame().views.at(0).skinnedOpaque)
            if (s.mesh == smr->sharedMesh.get()) return &s;
        return nullptr;
    }
    // The centre of the arm's piece as the last frame drew it, moved by the frame's palette
    // as the GPU moves it.
    Vec3 DrawnArmCentre() const {
        const SkinnedInstance* s = Drawn();
        if (!s) {
            ADD_FAILURE() << "the rig is not drawn";
            return {};
        }
        const std::vector<BoneMatrix>& palette = render.lastFrame().views.at(0).bonePalette;
        const std::vector<MeshVertex>& v = s->mesh->vertices;
        size_t half = piece->vertices.size();
        EXPECT_EQ(v.size(), 2 * half);
        Vec3 c{0, 0, 0};
        for (size_t i = half; i < v.size(); ++i)
            c += palette.at(s->Entry(v[i].bone)).Point(v[i].position) / float(half);
        return c;
    }

    std::shared_ptr<Mesh> piece = Mesh::Box({0.2f, 0.2f, 0.2f});
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    SkinnedMeshRenderer* smr = nullptr;
};

struct PoseChange {
    const char* what;
    std::function<void(SkinnedFrames&)> act;
    Vec3 armCentre;
};

// Each change in turn, from the rig at rest with the arm's piece half a unit up its bone.
TEST_F(SkinnedFrames, EachFrameDrawsThePoseAsItStandsThen) {
    const PoseChange changes[] = {
        {"at rest", [](SkinnedFrames&) {}, {0, 1.5f, 0}},
        // A quarter turn about z at the joint swings the piece half a unit to the side.
        {"a bone turned",
         [](SkinnedFrames& t) { t.arm->transform()->SetLocalRotation(math::Euler(0, 0, 90)); },
         {-0.5f, 1, 0}},
        {"the whole rig moved",
         [](SkinnedFrames& t) {
             t.root->transform()->SetPosition({1, 0, 0});
         },
         {0.5f, 1, 0}},
        // The mesh as it lies, on the renderer, is the new rest.
        {"rebound in this pose", [](SkinnedFrames& t) { t.smr->BindToCurrentPose(); }, {1, 1.5f, 0}},
        {"the arm turned back",
         [](SkinnedFrames& t) { t.arm->transform()->SetLocalRotation(Quat(1, 0, 0, 0)); },
         {1.5f, 1, 0}},
        {"another mesh", [](SkinnedFrames& t) { t.smr->sharedMesh = t.Merged(); }, {1.5f, 1, 0}},
        // Its vertices now follow the renderer.
        {"a bone was destroyed",
         [](SkinnedFrames& t) {
             DestroyImmediate(t.arm);
             t.arm = nullptr;
         },
         {1, 1.5f, 0}},
    };
    for (const PoseChange& c : changes) {
        c.act(*this);
        engine.Frame();
        EXPECT_NEAR(glm::distance(DrawnArmCentre(), c.armCentre), 0, 1e-4) << c.what;
        EXPECT_EQ(Drawn()->bones, smr->bones.size()) << c.what;
    }
}

TEST_F(SkinnedFrames, ASteadyRigKeepsItsFramesStorage) {
    engine.Frame();
    engine.Frame();
    const ViewData& v = render.lastFrame().views.at(0);
    const BoneMatrix* palette = v.bonePalette.data();
    const SkinnedInstance* opaque = v.skinnedOpaque.data();
    arm->transform()->SetLocalRotation(math::Euler(0, 0, 90));
    engine.Frame();
    EXPECT_NEAR(glm::distance(DrawnArmCentre(), Vec3(-0.5f, 1, 0)), 0, 1e-4);
    EXPECT_EQ(render.lastFrame().views.at(0).bonePalette.data(), palette);
    EXPECT_EQ(render.lastFrame().views.at(0).skinnedOpaque.data(), opaque);
}

class VisibilityLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void OnBecameVisible() override { journal->push_back("visible"); }
    void OnBecameInvisible() override { journal->push_back("invisible"); }
};

// Out of view and beyond the shadows' reach nothing draws the rig, so its moves cost the
// frame nothing; its bounds still tell the visibility, and the frame it is back draws its
// pose now.
TEST_F(SkinnedFrames, ARigNothingDrawsCostsTheFrameNothingButIsSeenWhenItComesBack) {
    root->AddComponent<VisibilityLog>()->journal = &journal;
    engine.Frame();
    ASSERT_EQ(journal, std::vector<std::string>{"visible"});
    journal.clear();
    root->transform()->SetPosition({1000, 0, 0});
    engine.Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"invisible"});
    arm->transform()->SetLocalRotation(math::Euler(0, 0, 90));
    engine.Frame();
    engine.Frame();
    EXPECT_TRUE(render.lastFrame().views.at(0).bonePalette.empty())
        << "moved and posed where no pass draws it";
    EXPECT_TRUE(render.lastFrame().views.at(0).skinnedShadowCasters.empty());

    journal.clear();
    root->transform()->SetPosition({2, 0, 0});
    engine.Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"visible"});
    EXPECT_TRUE(smr->isVisible());
    EXPECT_NEAR(glm::distance(DrawnArmCentre(), Vec3(1.5f, 1, 0)), 0, 1e-4);
}

struct SkinnedRun {
    const char* what;
    std::function<void(SkinnedMeshRenderer& other, Material& transparent)> act;
    bool opaque, shadow, transparent;
};

// A second rig, one box on its own bone, beside the fixture's (seen and casting): each view
// pass draws exactly the rigs it should, and a rig drawn by several passes has one palette.
TEST_F(SkinnedFrames, EachPassDrawsItsOwnSkinnedMeshesOnOnePalette) {
    auto glass = std::make_shared<Material>(Color{1, 1, 1, 0.5f});
    glass->transparent = true;
    const Vec3 beside{3, 0, 0}, behind{0, 1, -20}, far{0, 1, -200};
    const SkinnedRun runs[] = {
        {"seen, casting", [](auto&, auto&) {}, true, true, false},
        {"seen, casting none",
         [](SkinnedMeshRenderer& o, auto&) { o.shadowCastingMode = ShadowCastingMode::Off; }, true, false,
         false},
        {"shadows only",
         [](SkinnedMeshRenderer& o, auto&) { o.shadowCastingMode = ShadowCastingMode::ShadowsOnly; }, false,
         true, false},
        {"transparent, casting", [&](SkinnedMeshRenderer& o, auto&) { o.SetSharedMaterial(glass); }, false,
         true, true},
        {"transparent, casting none",
         [&](SkinnedMeshRenderer& o, auto&) {
             o.SetSharedMaterial(glass);
             o.shadowCastingMode = ShadowCastingMode::Off;
         },
         false, false, true},
        {"behind the camera, in the shadows' reach",
         [&](SkinnedMeshRenderer& o, auto&) { o.transform()->SetPosition(behind); }, false, true, false},
        {"behind the camera, beyond the shadows' reach",
         [&](SkinnedMeshRenderer& o, auto&) { o.transform()->SetPosition(far); }, false, false, false},
    };
    for (const SkinnedRun& run : runs) {
        GameObject* go = nullptr;
        SkinnedMeshRenderer* other = nullptr;
        {
            BuildScope scope;
            go = GameObject::Create("Other");
            go->transform()->SetPosition(beside);
            other = go->AddComponent<SkinnedMeshRenderer>();
            other->sharedMesh = Mesh::Merge({{piece.get(), Mat4(1.0f), 0}});
            other->SetSharedMaterial(material);
            other->SetBones({go->transform()});
        }
        run.act(*other, *glass);
        engine.Frame();
        const ViewData& v = render.lastFrame().views.at(0);
        // Which rigs a list holds, and where the other's palette starts.
        std::vector<uint32_t> palettes;
        auto holds = [&](const std::vector<SkinnedInstance>& list) {
            std::pair<bool, bool> n{false, false};
            for (const SkinnedInstance& s : list) {
                if (s.mesh == other->sharedMesh.get()) {
                    n.first = true;
                    palettes.push_back(s.palette);
                    EXPECT_NEAR(glm::distance(v.bonePalette.at(s.Entry(0)).Point(Vec3(0)),
                                              go->transform()->position()),
                                0, 1e-5)
                        << run.what;
                }
                n.second |= s.mesh == smr->sharedMesh.get();
            }
            return n;
        };
        using Holds = std::pair<bool, bool>;
        EXPECT_EQ(holds(v.skinnedOpaque), Holds(run.opaque, true)) << run.what;
        EXPECT_EQ(holds(v.skinnedShadowCasters), Holds(run.shadow, true)) << run.what;
        EXPECT_EQ(holds(v.skinnedTransparent), Holds(run.transparent, false)) << run.what;
        if (palettes.size() > 1) {
            EXPECT_EQ(palettes.front(), palettes.back()) << run.what;
        }
        // Three entries for the fixture's rig (two bones and its own), two for the other's.
        EXPECT_EQ(v.bonePalette.size(), 3 + (palettes.empty() ? 0 : 2)) << run.what;
        EXPECT_EQ(render.stats().drawCalls, render.lastFrame().CountDrawCalls());
        DestroyImmediate(go);
    }
}

TEST_F(RenderTest, FramesHoldOnlyWhatIsDrawnNowAndKeepTheirStorage) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    auto sphere = Mesh::Sphere();
    MakeBox({0, 0, 0});
    MakeBox({1, 0, 0});
    MeshRenderer* ball = MakeBox({-1, 0, 0}, sphere);
    auto opaque = [&]() -> const std::vector<MeshBatch>& { return render.lastFrame().views.at(0).opaque; };
    engine.Frame();
    ASSERT_EQ(opaque().size(), 2u);
    const InstanceData* boxes = opaque()[0].instances.data();

    engine.Frame();
    engine.Frame();
    ASSERT_EQ(render.lastFrame().views.size(), 1u);
    ASSERT_EQ(opaque().size(), 2u) << "batches are not made twice";
    EXPECT_EQ(opaque()[0].instances.size(), 2u) << "instances do not pile up from frame to frame";
    EXPECT_EQ(opaque()[1].instances.size(), 1u);
    EXPECT_EQ(opaque()[0].instances.data(), boxes) << "a steady scene reuses the instance storage";

    ball->SetEnabled(false);
    engine.Frame();
    ASSERT_EQ(opaque().size(), 1u) << "a batch with nothing left is dropped";
    EXPECT_EQ(opaque()[0].instances.size(), 2u);
    ball->SetEnabled(true);
    engine.Frame();
    ASSERT_EQ(opaque().size(), 2u);
    EXPECT_EQ(opaque()[1].mesh, sphere.get());
    EXPECT_EQ(opaque()[1].instances.size(), 1u);

    // A frame of one's own is built with the same content.
    RenderFrame mine;
    render.BuildFrame(mine);
    render.BuildFrame(mine);
    ASSERT_EQ(mine.views.size(), 1u);
    ASSERT_EQ(mine.views[0].opaque.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(mine.views[0].opaque[i].mesh, opaque()[i].mesh);
        EXPECT_EQ(mine.views[0].opaque[i].instances.size(), opaque()[i].instances.size());
    }
}

}  // namespace
}  // namespace us::test
