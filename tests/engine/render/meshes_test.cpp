/*
 * Checks the geometry side of rendering: built-in shapes and merging, rigid skinning with its
 * bounds and normals, material sharing, mesh bounds, shadow modes and blob shadows. Most tests
 * walk a table of cases, build or change something through a callback, and compare the result with
 * numbers worked out by hand or, for the rig bounds, with the skinned vertices themselves. The
 * first two tests need only Mesh; the rest use the RenderTest fixture for its engine, renderer,
 * shared material and helpers such as MakeBox. The two bounds tables destroy their objects at the
 * end of each pass, so every case there starts from a new scene.
 */
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

// One shape and the box it should fill. The mesh is built only when the loop reaches its case, and
// the label is streamed into the checks so that a failure names its shape.
struct PrimitiveCase {
    const char* what;
    std::function<std::shared_ptr<Mesh>()> make;
    Vec3 min, max;
    // It must lie strictly behind every face, because a face through the point gives a dot product
    // of 0 and counts as inward. The cone's base is at y = 0, so its point is raised to 0.4, and
    // the flat plane uses a point below itself.
    Vec3 inside;  // every face's normal points away from it
};

TEST(Meshes, PrimitivesFillTheirSizeAndFaceOutwards) {
    for (const PrimitiveCase& c : {
             PrimitiveCase{"box",
                           [] {
                               // The arguments are full sizes about the centre, so a width of 2
                               // spans -1 to 1 and a depth of 4 spans -2 to 2.
                               return Mesh::Box({2, 1, 4});
                           },
                           {-1, -0.5f, -2},
                           {1, 0.5f, 2},
                           {0, 0, 0}},
             PrimitiveCase{"sphere",
                           [] { return Mesh::Sphere(0.8f, 14, 9); },
                           {-0.8f, -0.8f, -0.8f},
                           {0.8f, 0.8f, 0.8f},
                           {0, 0, 0}},
             PrimitiveCase{"capsule end to end",
                           [] { return Mesh::Capsule(0.5f, 3, 12); },
                           {-0.5f, -1.5f, -0.5f},
                           {0.5f, 1.5f, 0.5f},
                           {0, 0, 0}},
             PrimitiveCase{"cylinder",
                           [] { return Mesh::Cylinder(0.6f, 2, 12); },
                           {-0.6f, -1, -0.6f},
                           {0.6f, 1, 0.6f},
                           {0, 0, 0}},
             PrimitiveCase{"cone from its base",
                           [] { return Mesh::Cone(0.7f, 1.8f, 12); },
                           {-0.7f, 0, -0.7f},
                           {0.7f, 1.8f, 0.7f},
                           {0, 0.4f, 0}},
             PrimitiveCase{"plane facing up",
                           [] {
                               // The size covers x and z, so 6 by 4 reaches 3 and 2 from the
                               // centre while the height stays 0.
                               return Mesh::Plane({6, 4}, 3);
                           },
                           {-3, 0, -2},
                           {3, 0, 2},
                           {0, -1, 0}},
         }) {
        auto m = c.make();
        // An empty mesh would pass the face loop below without checking anything, so the test
        // stops here.
        ASSERT_FALSE(m->vertices.empty()) << c.what;
        // The loop below takes three vertices at a time and reads i + 2, so it relies on whole
        // triangles.
        EXPECT_EQ(m->vertices.size() % 3, 0u) << c.what;
        // Rounded primitives reach their radius at the vertices on the axes (within a facet).
        EXPECT_NEAR(glm::distance(m->bounds().min, c.min), 0, 0.05f) << c.what;
        // The tolerance is on the distance between two corners, so shortfalls on the three axes
        // count together.
        EXPECT_NEAR(glm::distance(m->bounds().max, c.max), 0, 0.05f) << c.what;
        int inward = 0;
        for (size_t i = 0; i < m->vertices.size(); i += 3) {
            Vec3 centroid =
                (m->vertices[i].position + m->vertices[i + 1].position + m->vertices[i + 2].position) / 3.0f;
            // The comparison adds 1 for a face that does not point away from the inner point. On
            // the top of the 2 by 1 by 4 box the normal is (0, 1, 0) and the centroid has y = 0.5,
            // so the product is 0.5 and nothing is added.
            inward += glm::dot(m->vertices[i].normal, centroid - c.inside) <= 0;
            // Flat shading: the three corners share the face normal.
            EXPECT_EQ(m->vertices[i].normal, m->vertices[i + 2].normal) << c.what;
        }
        EXPECT_EQ(inward, 0) << c.what;
    }
}

// Each part given to Merge is a mesh, a matrix that places it and a bone index. The result holds
// the parts one after another in the given order, so the box's vertices come first and the cone's
// last, and the index checks depend on that.
TEST(Meshes, MergedMeshesKeepTheirPartsAndBones) {
    auto a = Mesh::Box(), b = Mesh::Cone();
    auto merged =
        Mesh::Merge({{a.get(), glm::translate(Mat4(1.0f), Vec3(0, 2, 0)), 3}, {b.get(), Mat4(1.0f), -1}});
    ASSERT_EQ(merged->vertices.size(), a->vertices.size() + b->vertices.size());
    for (size_t i = 0; i < a->vertices.size(); ++i)
        ASSERT_EQ(merged->vertices[i].bone, 3);
    EXPECT_EQ(merged->vertices.back().bone, 0) << "-1 keeps the part's own bones";
    // The raised box sets the top: its centre at 2 plus its half height of 0.5 gives 2.5.
    EXPECT_NEAR(merged->bounds().max.y, 2.5f, 1e-5);
    EXPECT_NE(merged->id(), a->id());
    // Vertices are edited in place through a public field, so an edit has to be followed by
    // MarkChanged to raise the version. The test asks only that the number grows, not by how much.
    uint64_t v = merged->version();
    merged->vertices.resize(3);
    merged->MarkChanged();
    EXPECT_GT(merged->version(), v);
}

// A rig of two bones, each carrying one 0.2 cube. Skinned vertices and bounds are both in world
// space, so the expected values include the positions of the bones and of the root.
TEST_F(RenderTest, RigidSkinningMovesEachVertexWithItsBone) {
    BuildScope scope;
    GameObject* root = GameObject::Create("Rig");
    GameObject* arm = GameObject::Create("Arm", root->transform());
    arm->transform()->SetLocalPosition({0, 1, 0});
    auto piece = Mesh::Box({0.2f, 0.2f, 0.2f});
    auto* smr = root->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = Mesh::Merge(
        {{piece.get(), Mat4(1.0f), 0}, {piece.get(), glm::translate(Mat4(1.0f), Vec3(0, 1.5f, 0)), 1}});
    // The order of this list gives meaning to the bone indices in the vertices: 0 is the root, 1
    // the arm. The pose at this call becomes the one in which nothing moves, so the arm has to be
    // at its joint already.
    smr->SetBones({root->transform(), arm->transform()});
    // Both parts are copies of the same cube, so index half is the first vertex that belongs to
    // the arm.
    size_t half = piece->vertices.size();

    // Bound in this pose: nothing moves.
    EXPECT_NEAR(
        glm::distance(smr->SkinnedVertices()[half].position, smr->sharedMesh->vertices[half].position), 0,
        1e-5);

    // The arm turns a quarter about z at its joint (y = 1): its piece, half a unit up the
    // bone, swings to the side; the body's piece stays.
    arm->transform()->SetLocalRotation(math::Euler(0, 0, 90));
    const auto& v = smr->SkinnedVertices();
    // The average of a cube's vertices is its centre, which gives one point per bone to compare.
    Vec3 bodyCentre{0, 0, 0}, armCentre{0, 0, 0};
    for (size_t i = 0; i < half; ++i)
        bodyCentre += v[i].position / float(half);
    for (size_t i = half; i < v.size(); ++i)
        armCentre += v[i].position / float(half);
    EXPECT_NEAR(glm::distance(bodyCentre, Vec3(0, 0, 0)), 0, 1e-4);
    // The quarter turn takes the offset (0, 0.5, 0) from the joint to (-0.5, 0, 0), so the centre
    // goes from (0, 1.5, 0) to (-0.5, 1, 0).
    EXPECT_NEAR(glm::distance(armCentre, Vec3(-0.5f, 1, 0)), 0, 1e-4);
    // The arm's cube reaches half its width past its centre: -0.5 - 0.1 = -0.6. The body's cube
    // only gets to -0.1.
    EXPECT_NEAR(smr->bounds().min.x, -0.6f, 1e-4);

    // The whole rig moves with its root.
    root->transform()->SetPosition({10, 0, 0});
    // The bounds were already read once in the old place, so this also shows that they are worked
    // out again: -0.6 + 10 = 9.4.
    EXPECT_NEAR(smr->bounds().min.x, 9.4f, 1e-4);
}

// A change made to a rig that is already bound. It may rebind the renderer or destroy a bone as
// well as turn things, so after it the test touches only the root and the renderer, not the arm or
// the hand.
struct RigPose {
    const char* what;
    std::function<void(Transform& root, Transform& arm, Transform& hand, SkinnedMeshRenderer& smr)> act;
};

// The bounds come from the bones' boxes, not from the skinned vertices: however far the rig is
// posed from its bind pose, they must hold every vertex, and not by much more.
TEST_F(RenderTest, ASkinnedRigStaysInsideItsBoundsInAnyPose) {
    const RigPose poses[] = {
        {"the bind pose", [](auto&, auto&, auto&, auto&) {}},
        {"the arm turned an odd angle on every axis",
         [](auto&, Transform& arm, auto&, auto&) { arm.SetLocalRotation(math::Euler(37, -71, 123)); }},
        {"the hand folded back on the turned arm",
         [](auto&, Transform& arm, Transform& hand, auto&) {
             arm.SetLocalRotation(math::Euler(0, 0, 135));
             hand.SetLocalRotation(math::Euler(160, 20, 0));
         }},
        {"the arm stretched along one axis and turned",
         [](auto&, Transform& arm, auto&, auto&) {
             // The 0.2 by 0.6 by 0.2 piece becomes 0.6 by 0.3 by 0.2 before it turns. The hand
             // inherits both the stretch and the turn from the arm.
             arm.SetLocalScale({3, 0.5f, 1});
             arm.SetLocalRotation(math::Euler(0, 45, 30));
         }},
        {"the whole rig thrown across the level, tumbling",
         [](Transform& root, auto&, auto&, auto&) {
             root.SetPositionAndRotation({-40, 7, 250}, math::Euler(80, 10, -65));
         }},
        {"bound in a turned pose, then turned back",
         [](auto&, Transform& arm, auto&, SkinnedMeshRenderer& smr) {
             arm.SetLocalRotation(math::Euler(0, 0, 90));
             // Rebinding makes the turned pose the neutral one, so the next rotation moves the
             // pieces by its difference from the 90 degree turn, not from the upright pose.
             smr.BindToCurrentPose();
             arm.SetLocalRotation(math::Euler(0, 60, -20));
         }},
        {"the hand's bone destroyed after a turn",
         [](auto&, Transform& arm, Transform& hand, auto&) {
             arm.SetLocalRotation(math::Euler(0, 0, 70));
             // The renderer was bound to this bone and still has vertices that use it. The test
             // does not fix where they go, only that vertices and bounds agree about it.
             DestroyImmediate(hand.gameObject());
         }},
    };
    auto piece = Mesh::Box({0.2f, 0.6f, 0.2f});
    for (const RigPose& pose : poses) {
        GameObject *root = nullptr, *arm = nullptr, *hand = nullptr;
        SkinnedMeshRenderer* smr = nullptr;
        {
            BuildScope scope;
            root = GameObject::Create("Rig");
            arm = GameObject::Create("Arm", root->transform());
            hand = GameObject::Create("Hand", arm->transform());
            arm->transform()->SetLocalPosition({0, 1, 0});
            hand->transform()->SetLocalPosition({0, 0.8f, 0});
            smr = root->AddComponent<SkinnedMeshRenderer>();
            // In the world the joints are at y = 0, 1 and 1.8, the last being 1 + 0.8. The arm's
            // and the hand's pieces therefore sit 0.4 above their joints and swing when those
            // turn.
            smr->sharedMesh = Mesh::Merge({{piece.get(), Mat4(1.0f), 0},
                                           {piece.get(), glm::translate(Mat4(1.0f), Vec3(0, 1.4f, 0)), 1},
                                           {piece.get(), glm::translate(Mat4(1.0f), Vec3(0, 2.2f, 0)), 2}});
            smr->SetBones({root->transform(), arm->transform(), hand->transform()});
        }
        pose.act(*root->transform(), *arm->transform(), *hand->transform(), *smr);

        // Growing a box around the vertices as skinned gives a reference for any pose, with no
        // numbers to work out by hand.
        Bounds drawn;
        for (const MeshVertex& v : smr->SkinnedVertices())
            drawn.Encapsulate(v.position);
        Bounds b = smr->bounds();
        ASSERT_FALSE(b.empty) << pose.what;
        for (int a = 0; a < 3; ++a) {
            // These two checks are the strict ones: a vertex may stick out by rounding error and
            // no more.
            EXPECT_LE(b.min[a], drawn.min[a] + 1e-4f) << pose.what << ", axis " << a;
            EXPECT_GE(b.max[a], drawn.max[a] - 1e-4f) << pose.what << ", axis " << a;
            // Each piece is a box whose corners are vertices, so its bone's box fits it closely.
            EXPECT_GE(b.min[a], drawn.min[a] - 0.1f) << pose.what << ", axis " << a;
            EXPECT_LE(b.max[a], drawn.max[a] + 0.1f) << pose.what << ", axis " << a;
        }
        // A pose may have rebound the rig or removed a bone, so the next one gets a new rig.
        DestroyImmediate(root);
    }
}

TEST_F(RenderTest, SkinnedNormalsTurnWithTheirBoneAndStayUnit) {
    struct Case {
        const char* what;
        Vec3 scale;
    };
    for (const Case& c : {Case{"turned only", {1, 1, 1}}, Case{"uniformly scaled", {3, 3, 3}},
                          Case{"stretched along one axis", {2, 1, 0.5f}}}) {
        BuildScope scope;
        GameObject* root = GameObject::Create("Rig");
        GameObject* arm = GameObject::Create("Arm", root->transform());
        auto* smr = root->AddComponent<SkinnedMeshRenderer>();
        // The raw pointer is good only until the end of this statement, when the temporary sphere
        // goes, so the merged mesh needs its own vertices by then.
        smr->sharedMesh = Mesh::Merge({{Mesh::Sphere().get(), Mat4(1.0f), 0}});
        // Bone 0 is the arm here, not the root. It is bound while still unturned at the origin, so
        // its world matrix afterwards is the whole change the vertices go through.
        smr->SetBones({arm->transform()});
        arm->transform()->SetLocalRotation(math::Euler(30, 60, 0));
        arm->transform()->SetLocalScale(c.scale);
        // Normals need the inverse transpose to stay at right angles to a stretched surface. With
        // the scale (2, 1, 0.5), a slope along (1, -1, 0) becomes (2, -1, 0); its normal (1, 1, 0)
        // becomes (0.5, 1, 0), still perpendicular, where the plain matrix would give (2, 1, 0).
        glm::mat3 toWorld = glm::transpose(glm::inverse(glm::mat3(arm->transform()->localToWorldMatrix())));
        const auto& v = smr->SkinnedVertices();
        ASSERT_EQ(v.size(), smr->sharedMesh->vertices.size());
        for (size_t i = 0; i < v.size(); ++i) {
            // The expected normal has unit length, so the distance check catches a wrong length as
            // well as a wrong direction.
            Vec3 want = glm::normalize(toWorld * smr->sharedMesh->vertices[i].normal);
            ASSERT_NEAR(glm::distance(v[i].normal, want), 0, 1e-5) << c.what << ", vertex " << i;
        }
    }
}

TEST_F(RenderTest, MaterialsAreSharedUntilARendererAsksForItsOwn) {
    MeshRenderer* a = MakeBox({0, 0, 0});
    MeshRenderer* b = MakeBox({1, 0, 0});
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
    material->SetColor("_EmissionColor", {0, 1, 0, 1});
    EXPECT_EQ(b->sharedMaterial()->GetColor("_EmissionColor"), (Color{0, 1, 0, 1}))
        << "one material, both see it";

    // Asking for material() gives this renderer its own copy, which sharedMaterial() then returns
    // for it too. Code that only wants to read should use sharedMaterial(), or it splits the
    // renderer from the others.
    a->material()->SetColor({1, 0, 0, 1});
    EXPECT_NE(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b->sharedMaterial()->color(), (Color{0.5f, 0.5f, 0.5f, 1})) << "the shared one is untouched";
    EXPECT_EQ(a->sharedMaterial()->GetColor("_EmissionColor"), (Color{0, 1, 0, 1}))
        << "the copy keeps the rest";
    // Later calls must return the same copy, or colours set through an earlier pointer would be
    // lost.
    Material* own = a->material();
    EXPECT_EQ(a->material(), own) << "copied once";

    Material blank;
    // A colour that was never set reads as a default that depends on its name. Reading does not
    // add it either: HasProperty, asked after GetColor, still says no.
    EXPECT_EQ(blank.GetColor("_Color"), (Color{1, 1, 1, 1}));
    EXPECT_EQ(blank.GetColor("_EmissionColor"), (Color{0, 0, 0, 1}));
    EXPECT_FALSE(blank.HasProperty("_EmissionColor"));
}

// The expected world box after a change, starting from a box of 1 by 2 by 3 at the origin under an
// unmoved parent. A quarter turn about y, for instance, swaps width and depth to give 3 by 2 by 1.
struct MeshBoundsCase {
    const char* what;
    std::function<void(MeshRenderer& box, Transform& parent)> change;
    Vec3 center, size;
};

// A box read before a change is read again after it at its new place and size.
TEST_F(RenderTest, AMeshBoxFollowsItsObjectItsParentsAndItsMesh) {
    for (const MeshBoundsCase& c : {
             MeshBoundsCase{"the object moves",
                            [](auto&b, auto&) {
                                b.transform()->SetLocalPosition({0, 2, 0});
                            },
                            {0, 2, 0},
                            {1, 2, 3}},
             MeshBoundsCase{"the object turns",
                            [](auto&b, auto&) { b.transform()->SetLocalRotation(math::Euler(0, 90, 0)); },
                            {0, 0, 0},
                            {3, 2, 1}},
             MeshBoundsCase{"the parent moves",
                            [](auto&, auto&p) {
                                p.SetPosition({5, 0, 0});
                            },
                            {5, 0, 0},
                            {1, 2, 3}},
             MeshBoundsCase{"the parent grows",
                            [](auto&, auto&p) {
                                p.SetLocalScale({2, 2, 2});
                            },
                            {0, 0, 0},
                            {2, 4, 6}},
             MeshBoundsCase{"another mesh",
                            [](auto&b, auto&) {
                                b.mesh = Mesh::Box({4, 4, 4});
                            },
                            {0, 0, 0},
                            {4, 4, 4}},
             MeshBoundsCase{"the mesh's vertices change",
                            [](auto&b, auto&) {
                                for (MeshVertex& v : b.mesh->vertices)
                                    v.position += Vec3(0, 1, 0);
                                // The renderer still points at the same mesh, so the edit has to
                                // be announced for the bounds to follow it.
                                b.mesh->MarkChanged();
                            },
                            {0, 1, 0},
                            {1, 2, 3}},
         }) {
        // Every case gets a new mesh, since one of them edits the vertices in place.
        MeshRenderer* box = MakeBox({0, 0, 0}, Mesh::Box({1, 2, 3}));
        Transform* parent = nullptr;
        {
            BuildScope scope;
            parent = GameObject::Create("Parent")->transform();
        }
        box->transform()->SetParent(parent);
        // This read has to come before the change: it makes the renderer work out its bounds once,
        // so an old result that was kept would show up in the checks below.
        EXPECT_NEAR(box->bounds().size().z, 3, 1e-5f) << c.what;
        c.change(*box, *parent);
        Bounds b = box->bounds();
        EXPECT_NEAR(glm::distance(b.center(), c.center), 0, 1e-4f) << c.what;
        EXPECT_NEAR(glm::distance(b.size(), c.size), 0, 1e-4f) << c.what;
        // The box hangs under the parent and goes with it.
        DestroyImmediate(parent->gameObject());
    }
}

struct ShadowModeCase {
    ShadowCastingMode mode;
    bool inColourPass, inShadowPass;
};

// One box is switched through the modes. It is the only mesh in the scene, so a list that is not
// empty means the box is in that pass.
TEST_F(RenderTest, ShadowModesChooseThePasses) {
    MakeCamera({0, 2, -8}, {0, 0, 0});
    {
        BuildScope scope;
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetRotation(math::Euler(60, 0, 0));
        sun->AddComponent<Light>()->shadows = LightShadows::Hard;
    }
    MeshRenderer* box = MakeBox({0, 0, 0});
    for (const ShadowModeCase& c : {ShadowModeCase{ShadowCastingMode::On, true, true},
                                    ShadowModeCase{ShadowCastingMode::Off, true, false},
                                    ShadowModeCase{ShadowCastingMode::ShadowsOnly, false, true}}) {
        box->shadowCastingMode = c.mode;
        // A frame has to run after each change of mode, because the lists are read from the last
        // frame drawn.
        engine.Frame();
        const ViewData& v = render.lastFrame().views.at(0);
        EXPECT_EQ(!v.opaque.empty(), c.inColourPass) << int(c.mode);
        EXPECT_EQ(!v.shadowCasters.empty(), c.inShadowPass) << int(c.mode);
    }
}

TEST_F(RenderTest, BlobShadowsFallAlongTheirLightOntoTheGround) {
    BuildScope scope;
    GameObject* go = GameObject::Create("Walker");
    go->transform()->SetPosition({2, 0, 3});
    auto* blob = go->AddComponent<BlobShadow>();
    blob->size = 1;
    EXPECT_NEAR(glm::distance(blob->GroundPoint(), Vec3(2, blob->groundOffset, 3)), 0, 1e-5)
        << "straight down";
    blob->SetShadowDir({1, -1, 0});
    // The shadow starts at (2, 0.5, 3). Along (1, -1, 0) it drops 0.5 and so moves 0.5 in x, to
    // 2.5.
    EXPECT_NEAR(blob->GroundPoint().x, 2.5f, 1e-5) << "half a size up, down a 45 degree light";
    blob->SetShadowDir({1, 0.5f, 0});
    EXPECT_LE(blob->shadowDir().y, -0.2f + 1e-5f) << "a light from below is kept pointing down";
    blob->SetShadowDir({0, 0, 0});
    // The earlier direction stays in force, so y is still at or below the limit; a zero vector has
    // no direction to normalise.
    EXPECT_LE(blob->shadowDir().y, -0.19f) << "a zero direction is ignored";
}

}  // namespace
}  // namespace us::test
