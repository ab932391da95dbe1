/*
 * Checks collider surfaces by dropping a ray on each shape and comparing the height and normal of
 * the hit, then lets a ball come to rest on a mesh. The shapes come from a table of small builder
 * functions, each paired with the height its top should have. All are placed in one scene and the
 * rays are cast afterwards, so each ray must also find its own object.
 */
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace us::test {
namespace {

using Shapes = PhysicsScene;

// A 2 × 2 m square at height `y` in the object's space, as two triangles.
MeshCollider* Quad(GameObject* go, float y) {
    auto* m = go->AddComponent<MeshCollider>();
    m->vertices = {{-1, y, -1}, {1, y, -1}, {1, y, 1}, {-1, y, 1}};
    // The winding makes the edges of both triangles cross to +y, so the face looks up, as the
    // normal check expects.
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
}

TEST_F(Shapes, EachShapeIsHitOnItsSurfaceWithItsSizeCentreScaleAndTurn) {
    struct Case {
        const char* label;
        void (*make)(GameObject*);
        float top;  // expected height of the surface under the ray
    };
    const Case cases[] = {
        {"box",
         [](GameObject* g) {
             g->AddComponent<BoxCollider>()->size = {1, 2, 1};
         },
         1},
        {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0.5f; }, 0.5f},
        {"upright capsule",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = 0.3f;
             // The height includes the round caps, so the top is at 2 / 2 = 1.
             c->height = 2;
         },
         1},
        {"lying capsule",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = 0.3f;
             c->height = 2;
             // Axis 0 lays the capsule along x, leaving its radius as the height of the top.
             c->direction = 0;
         },
         0.3f},
        {"mesh", [](GameObject* g) { Quad(g, 0.25f); }, 0.25f},
        {"scaled mesh",
         [](GameObject* g) {
             // The scale applies to the vertices too: 0.25 × 2 = 0.5.
             g->transform()->SetLocalScale({1, 2, 1});
             Quad(g, 0.25f);
         },
         0.5f},
        {"scaled box",
         [](GameObject* g) {
             g->transform()->SetLocalScale({1, 3, 1});
             g->AddComponent<BoxCollider>();
         },
         1.5f},
        {"box off its centre",
         [](GameObject* g) {
             auto* b = g->AddComponent<BoxCollider>();
             b->center = {0, 1, 0};
         },
         1.5f},
        {"turned box",
         [](GameObject* g) {
             // A quarter turn about x stands the 4 m side upright, giving 4 / 2 = 2.
             g->transform()->SetEulerAngles({90, 0, 0});
             g->AddComponent<BoxCollider>()->size = {1, 1, 4};
         },
         2},
    };
    float x = 0;
    std::vector<float> at;
    for (const Case& c : cases) {
        BuildScope scope;
        GameObject* go = GameObject::Create(c.label);
        go->transform()->SetPosition(Vec3(x, 0, 0));
        c.make(go);
        at.push_back(x);
        // Five metres between objects keeps the neighbours, at most 1 m to either side, out of
        // each ray's way.
        x += 5;
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(at[i], 10, 0), Vec3(0, -1, 0), hit)) << cases[i].label;
        EXPECT_EQ(hit.gameObject()->name, cases[i].label);
        EXPECT_NEAR(hit.point.y, cases[i].top, 1e-3f) << cases[i].label;
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f) << cases[i].label;
    }
}

TEST_F(Shapes, BodiesRestOnAStaticMesh) {
    {
        BuildScope scope;
        GameObject* floor = GameObject::Create("floor");
        Quad(floor, 0.25f);
    }
    // It should rest at 0.25 + 0.5 = 0.75. The centre lies over the diagonal shared by the two
    // triangles, so a false bump on that inner edge would show as sideways drift.
    Rigidbody* ball = Ball("ball", Vec3(0, 3, 0));
    engine.RunSeconds(2);
    EXPECT_NEAR(ball->transform()->position().y, 0.75f, 0.02f);
    EXPECT_NEAR(ball->transform()->position().x, 0, 0.02f);
}

}  // namespace
}  // namespace us::test
