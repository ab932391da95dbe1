#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Light.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

// A two-bone rig (body and arm) as one skinned mesh, seen by the main camera, under a sun
// with shadows, so that each frame asks for its bounds and vertices several times.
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
    // The centre of the arm's piece as the last frame drew it.
    Vec3 DrawnArmCentre() const {
        const ViewData& view = render.lastFrame().views.at(0);
        std::span<const WorldVertex> v = view.Vertices(view.skinnedOpaque);
        size_t half = piece->vertices.size();
        EXPECT_EQ(v.size(), 2 * half);
        Vec3 c{0, 0, 0};
        for (size_t i = half; i < v.size(); ++i)
            c += v[i].position / float(half);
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
    bool reskins;
};

TEST_F(SkinnedFrames, ABodyIsSkinnedOncePerFrameAndOnlyWhenItsPoseOrMeshChanged) {
    engine.Frame();
    ASSERT_EQ(smr->skinCount(), 1u);
    ASSERT_FALSE(render.lastFrame().views.at(0).skinnedShadowCasters.empty());
    const PoseChange changes[] = {
        {"nothing moved", [](SkinnedFrames&) {}, false},
        {"a bone turned",
         [](SkinnedFrames& t) { t.arm->transform()->SetLocalRotation(math::Euler(0, 0, 90)); }, true},
        {"the same pose set again",
         [](SkinnedFrames& t) { t.arm->transform()->SetLocalRotation(math::Euler(0, 0, 90)); }, false},
        {"the whole rig moved",
         [](SkinnedFrames& t) {
             t.root->transform()->SetPosition({1, 0, 0});
         },
         true},
        {"rebound in this pose", [](SkinnedFrames& t) { t.smr->BindToCurrentPose(); }, true},
        {"the mesh was edited",
         [](SkinnedFrames& t) {
             t.smr->sharedMesh->vertices[0].position.x += 0.01f;
             t.smr->sharedMesh->MarkChanged();
         },
         true},
        {"another mesh", [](SkinnedFrames& t) { t.smr->sharedMesh = t.Merged(); }, true},
        {"the arm turned back",
         [](SkinnedFrames& t) { t.arm->transform()->SetLocalRotation(Quat(1, 0, 0, 0)); }, true},
        // Its vertices now follow the renderer, which is not where the turned arm had them.
        {"a bone was destroyed",
         [](SkinnedFrames& t) {
             DestroyImmediate(t.arm);
             t.arm = nullptr;
         },
         true},
        {"still again", [](SkinnedFrames&) {}, false},
    };
    for (const PoseChange& c : changes) {
        uint64_t before = smr->skinCount();
        c.act(*this);
        engine.Frame();
        EXPECT_EQ(smr->skinCount() - before, c.reskins ? 1u : 0u) << c.what;
    }
}

TEST_F(SkinnedFrames, TheFrameAfterABoneMovesDrawsTheNewPose) {
    engine.Frame();
    EXPECT_NEAR(glm::distance(DrawnArmCentre(), Vec3(0, 1.5f, 0)), 0, 1e-4);
    const WorldVertex* storage = render.lastFrame().views.at(0).skinned.data();
    // A quarter turn about z at the joint swings the piece half a unit to the side.
    arm->transform()->SetLocalRotation(math::Euler(0, 0, 90));
    engine.Frame();
    EXPECT_NEAR(glm::distance(DrawnArmCentre(), Vec3(-0.5f, 1, 0)), 0, 1e-4);
    engine.Frame();
    EXPECT_NEAR(glm::distance(DrawnArmCentre(), Vec3(-0.5f, 1, 0)), 0, 1e-4)
        << "a kept pose is drawn the same";
    EXPECT_EQ(render.lastFrame().views.at(0).skinned.data(), storage) << "the vertex storage is reused";
}

class VisibilityLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void OnBecameVisible() override { journal->push_back("visible"); }
    void OnBecameInvisible() override { journal->push_back("invisible"); }
};

// Out of view and beyond the shadows' reach nothing draws the rig, so its moves cost no
// skinning; its bounds still tell the visibility, and the frame it is back draws its pose now.
TEST_F(SkinnedFrames, ARigNothingDrawsIsNotSkinnedButIsSeenWhenItComesBack) {
    root->AddComponent<VisibilityLog>()->journal = &journal;
    engine.Frame();
    ASSERT_EQ(journal, std::vector<std::string>{"visible"});
    const uint64_t skinned = smr->skinCount();
    journal.clear();
    root->transform()->SetPosition({1000, 0, 0});
    engine.Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"invisible"});
    arm->transform()->SetLocalRotation(math::Euler(0, 0, 90));
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(smr->skinCount(), skinned) << "moved and posed where no pass draws it";
    EXPECT_TRUE(render.lastFrame().views.at(0).skinned.empty());

    journal.clear();
    root->transform()->SetPosition({2, 0, 0});
    engine.Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"visible"});
    EXPECT_TRUE(smr->isVisible());
    EXPECT_EQ(smr->skinCount(), skinned + 1);
    EXPECT_NEAR(glm::distance(DrawnArmCentre(), Vec3(1.5f, 1, 0)), 0, 1e-4);
}

struct SkinnedRun {
    const char* what;
    std::function<void(SkinnedMeshRenderer& other, Material& transparent)> act;
    bool opaque, shadow, transparent;
};

// A second rig, one box on its own bone, beside the fixture's (seen and casting): each view
// pass draws exactly the rigs it should, and a rig both seen and casting is copied once.
TEST_F(SkinnedFrames, EachPassDrawsItsOwnSkinnedMeshesAndASeenCasterIsCopiedOnce) {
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
    const size_t mine = smr->sharedMesh->vertices.size();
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
        const size_t theirs = piece->vertices.size();
        Vec3 at = go->transform()->position();
        // How many of a run's vertices are the other rig's and how many the fixture's.
        auto count = [&](VertexRange r) {
            std::pair<size_t, size_t> n{0, 0};
            for (const WorldVertex& w : v.Vertices(r))
                ++(glm::distance(w.position, at) < 0.5f ? n.first : n.second);
            return n;
        };
        using Counts = std::pair<size_t, size_t>;
        EXPECT_EQ(count(v.skinnedOpaque), Counts(run.opaque ? theirs : 0, mine)) << run.what;
        EXPECT_EQ(count(v.skinnedShadowCasters), Counts(run.shadow ? theirs : 0, mine)) << run.what;
        EXPECT_EQ(count(v.skinnedTransparent), Counts(run.transparent ? theirs : 0, 0)) << run.what;
        // A transparent rig keeps a copy of its own for the transparent pass.
        const size_t copies = size_t(run.opaque || run.shadow) + size_t(run.transparent);
        EXPECT_EQ(v.skinned.size(), mine + copies * theirs) << run.what;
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
