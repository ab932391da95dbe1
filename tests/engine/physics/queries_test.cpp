/*
 * Checks what rays, lines, spheres and swept spheres report in a fixed row of three boxes along
 * +x. The fixture places a wall, a trigger and a wall on another layer before each test, and the
 * expected distances follow from their faces. The tests then vary one thing at a time: layer mask,
 * trigger handling, reach, direction, or the state of a box. One test also changes a global
 * trigger setting and puts it back at its end.
 */
#include "tests/engine/physics/PhysicsScene.h"

namespace us::test {
namespace {

class Queries : public PhysicsScene {
protected:
    // Every box is 1 m thick along x and 4 m in y and z. The faces towards the origin are
    // therefore at 4.5, 9.5 and 14.5, the far sides at 5.5, 10.5 and 15.5, and the tops at y = 2.
    void SetUp() override {
        // Along +x from the origin: a wall on "Default" at 5, a trigger at 10, a wall on
        // "Water" at 15.
        Box("near", Vec3(5, 0, 0), Vec3(1, 4, 4));
        Box("trigger", Vec3(10, 0, 0), Vec3(1, 4, 4), 0, true);
        Box("far", Vec3(15, 0, 0), Vec3(1, 4, 4), LayerMask::NameToLayer("Water"));
    }
};

// One ray from the origin along +x. Because of that start and direction, the expected distance is
// also the x of the hit point.
struct RayCase {
    const char* label;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    float distance;
};

TEST_F(Queries, RaycastFindsTheNearestColliderTheMaskAndTriggerChoiceAllow) {
    int water = LayerMask::GetMask({"Water"});
    const RayCase cases[] = {
        {"everything", Physics::kAllLayers, QueryTriggerInteraction::Collide, "near", 4.5f},
        {"water only", water, QueryTriggerInteraction::Collide, "far", 14.5f},
        {"default, triggers seen", LayerMask::GetMask({"Default"}) & ~0, QueryTriggerInteraction::Collide,
         "near", 4.5f},
        {"no layers", 0, QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit, 100, c.mask, c.triggers);
        EXPECT_EQ(got, c.expected != nullptr) << c.label;
        // The details are compared just when a hit was both expected and found; otherwise the hit
        // holds no result to check and the expected name may be null.
        if (got && c.expected) {
            EXPECT_EQ(hit.gameObject()->name, c.expected) << c.label;
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.label;
            EXPECT_NEAR(hit.point.x, c.distance, 1e-3f) << c.label;
            EXPECT_NEAR(hit.normal.x, -1, 1e-3f) << c.label;
        }
    }
}

TEST_F(Queries, TriggersCountOnlyWhenAsked) {
    // Start past the first wall: the trigger is the next thing on the ray.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(7, 0, 0), Vec3(1, 0, 0), hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name, "trigger");
    ASSERT_TRUE(Physics::Raycast(Vec3(7, 0, 0), Vec3(1, 0, 0), hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "far");
    // The raycast below passes no trigger argument, so this global setting decides. It outlives
    // the call, hence the reset at the end of the test.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast(Vec3(7, 0, 0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.gameObject()->name, "far");
    Physics::queriesHitTriggers = true;
}

TEST_F(Queries, MaxDistanceAndDirectionLengthAreHonoured) {
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 4.4f));
    // The face at 4.5 lies between the two limits, 4.4 and 4.6. Reach is measured in metres
    // whatever the direction's length, and a zero direction hits nothing.
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(20, 0, 0), 4.6f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 0), 100));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(-1, 0, 0), 100));
}

TEST_F(Queries, RaycastAllReturnsEveryColliderAlongTheRayNearestFirst) {
    auto hits = Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 100, Physics::kAllLayers,
                                    QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name, "near");
    EXPECT_EQ(hits[1].gameObject()->name, "trigger");
    EXPECT_EQ(hits[2].gameObject()->name, "far");
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
    EXPECT_EQ(
        Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 100, Physics::kAllLayers, QueryTriggerInteraction::Ignore)
            .size(),
        2u);
    // Within 12 m the ray meets the faces at 9.5 and nearer but not the one at 14.5. The trigger
    // is counted here without being asked for, because the global setting is on.
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 12).size(), 2u);
}

TEST_F(Queries, LinecastStopsAtItsEnd) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast(Vec3(0), Vec3(4, 0, 0)));
    // Cast backwards from x = 20, so the first surface met is the back of the far wall at 15 +
    // 0.5.
    ASSERT_TRUE(Physics::Linecast(Vec3(20, 0, 0), Vec3(0, 0, 0), hit));
    EXPECT_EQ(hit.gameObject()->name, "far");
    EXPECT_NEAR(hit.point.x, 15.5f, 1e-3f);
}

TEST_F(Queries, SphereOverlapCountsCollidersWithinTheRadius) {
    struct Case {
        Vec3 center;
        float radius;
        int mask;
        QueryTriggerInteraction q;
        size_t count;
    };
    // From x = 10 both walls' nearest faces, at 5.5 and 14.5, are 4.5 m away, so a radius of 5.2
    // reaches them and the trigger around the centre. From the origin, 4.6 just reaches the face
    // at 4.5.
    const Case cases[] = {
        {Vec3(0), 1, Physics::kAllLayers, QueryTriggerInteraction::Collide, 0},
        {Vec3(0), 4.6f, Physics::kAllLayers, QueryTriggerInteraction::Collide, 1},
        {Vec3(10, 0, 0), 5.2f, Physics::kAllLayers, QueryTriggerInteraction::Collide, 3},
        {Vec3(10, 0, 0), 5.2f, Physics::kAllLayers, QueryTriggerInteraction::Ignore, 2},
        {Vec3(10, 0, 0), 5.2f, LayerMask::GetMask({"Water"}), QueryTriggerInteraction::Collide, 1},
        {Vec3(10, 0, 0), 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Collide,
         1},  // inside the trigger
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius, c.mask, c.q).size(), c.count)
            << c.center.x << " r " << c.radius;
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius, c.mask, c.q), c.count > 0);
    }
}

TEST_F(Queries, SphereCastStopsWhereTheSphereTouches) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), hit, 100));
    EXPECT_EQ(hit.gameObject()->name, "near");
    // The distance is the travel of the sphere's centre, which stops one radius short of the face:
    // 4.5 - 0.5 = 4.
    EXPECT_NEAR(hit.distance, 4.0f, 0.05f);
    // Passes above the walls.
    EXPECT_FALSE(Physics::SphereCast(Vec3(0, 3, 0), 0.5f, Vec3(1, 0, 0), hit, 100));
}

TEST_F(Queries, MovedCollidersAreSeenAfterAStepDisabledOnesAtOnce) {
    GameObject* near = GameObject::Find("near");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit, 100));
    near->transform()->SetPosition(Vec3(2, 0, 0));
    // A moved transform reaches the queries through a physics step. The face is then at 2 - 0.5 =
    // 1.5.
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit, 100));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    near->SetActive(false);
    // No step is run here, since deactivation must show at once. Ignoring triggers leaves the far
    // wall as the next candidate.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "far");
}

}  // namespace
}  // namespace us::test
