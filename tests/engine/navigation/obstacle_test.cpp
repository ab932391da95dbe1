// Obstacles: carving blocks and reroutes paths, only once they stand still when asked so,
// and moving ones are avoided like agents.
#include "tests/engine/navigation/NavScene.h"

namespace us::test {
namespace {

class ObstacleTest : public NavScene {
protected:
    // Runs frames until the tiles under the obstacles are re-baked.
    void Settle() {
        engine.RunFrames(1);
        ASSERT_TRUE(engine.RunUntil([&] { return nav.tilesUpToDate(); }, 60));
    }
    // A corridor 3 m wide along the whole floor, walls at z = ±2.
    void Corridor() {
        Ground();
        Wall(Vec3(0, 0, 2), Vec3(40, 2, 1));
        Wall(Vec3(0, 0, -2), Vec3(40, 2, 1));
        ASSERT_TRUE(Build());
    }
};

TEST_F(ObstacleTest, CarvingObstacleBlocksACorridorAndLiftingItOpensIt) {
    Corridor();
    NavMeshObstacle* o = Obstacle(Vec3(0, 1, 0), NavMeshObstacle::Shape::Box, true);
    o->size = Vec3(1, 2, 3);
    o->carveOnlyStationary = false;
    Settle();
    EXPECT_TRUE(o->isCarving());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // Stopped short of the box, by the box's half length and the agent's radius.
    EXPECT_NEAR(path.corners.back().x, -0.9f, 0.3f);

    o->gameObject()->SetActive(false);
    Settle();
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST_F(ObstacleTest, BoxObstaclesCarveAlongTheirObjectsYaw) {
    Corridor();
    // A plank 4 m long and 0.4 m thick: lengthwise it leaves room either side, turned across
    // the corridor it closes it.
    const struct {
        float yaw;
        NavMeshPathStatus status;
    } cases[] = {{0, NavMeshPathStatus::PathComplete}, {90, NavMeshPathStatus::PathPartial}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        NavMeshObstacle* o = Obstacle(Vec3(0, 1, 0), NavMeshObstacle::Shape::Box, true);
        o->size = Vec3(4, 2, 0.4f);
        o->carveOnlyStationary = false;
        o->transform()->SetEulerAngles(Vec3(0, c.yaw, 0));
        Settle();
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0), path));
        EXPECT_EQ(path.status, c.status);
        DestroyImmediate(o->gameObject());
        Settle();
    }
}

TEST_F(ObstacleTest, AYawOfFortyFiveDegreesLaysThePlankFromLeftFrontToRightBack) {
    Ground();
    ASSERT_TRUE(Build());
    // Turned by +45° about y, the plank's length (its x axis) runs along (1, 0, -1).
    NavMeshObstacle* o = Obstacle(Vec3(0, 1, 0), NavMeshObstacle::Shape::Box, true);
    o->size = Vec3(5, 2, 0.4f);
    o->carveOnlyStationary = false;
    o->transform()->SetEulerAngles(Vec3(0, 45, 0));
    Settle();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(1.2f, 0, -1.2f), hit, 0.1f));
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(-1.2f, 0, 1.2f), hit, 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(1.2f, 0, 1.2f), hit, 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(-1.2f, 0, -1.2f), hit, 0.1f));
}

TEST_F(ObstacleTest, AgentsGoRoundACarvedObstacle) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(0, 0, -8));
    NavMeshObstacle* o = Obstacle(Vec3(0, 1, 0), NavMeshObstacle::Shape::Box, true);
    o->size = Vec3(6, 2, 1);
    o->carveOnlyStationary = false;
    Settle();
    ASSERT_TRUE(a->SetDestination(Vec3(0, 0, 8)));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(0, 0, -8), Vec3(0, 0, 8), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.Length(), 16.5f);
    float closest = 1e9f;
    bool arrived = engine.RunUntil(
        [&] {
            Vec3 p = a->transform()->position();
            if (std::fabs(p.z) < 0.5f) closest = std::min(closest, std::fabs(p.x));
            return Flat(p - Vec3(0, 0, 8)) < 0.2f;
        },
        60 * 12);
    EXPECT_TRUE(arrived);
    // It passed beside the box (3 m half length), not through it.
    EXPECT_GT(closest, 3.0f);
}

TEST_F(ObstacleTest, AnAgentOnItsWayIsReroutedWhenAnObstacleCarves) {
    Corridor();
    NavMeshAgent* a = Agent(Vec3(-10, 0, 0));
    ASSERT_TRUE(a->SetDestination(Vec3(10, 0, 0)));
    engine.RunSeconds(0.5);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    NavMeshObstacle* o = Obstacle(Vec3(0, 1, 0), NavMeshObstacle::Shape::Box, true);
    o->size = Vec3(1, 2, 3);
    o->carveOnlyStationary = false;
    Settle();
    engine.RunFrames(1);
    // The destination is resolved again: the nearest reachable point, this side of the box.
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_LT(a->destination().x, -0.5f);
    engine.RunSeconds(6);
    EXPECT_LT(a->transform()->position().x, -0.5f);
    EXPECT_LT(glm::length(a->velocity()), 0.1f);
}

TEST_F(ObstacleTest, CarveOnlyStationaryWaitsForStillnessAndLiftsOnMoving) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshObstacle* o = Obstacle(Vec3(0, 1, 0), NavMeshObstacle::Shape::Capsule, true);
    o->radius = 0.5f;
    o->carvingTimeToStationary = 0.5f;
    Transform* t = o->transform();
    // Walking at 3 m/s: never carves.
    for (int i = 0; i < 60; ++i) {
        t->SetPosition(t->position() + Vec3(0.05f, 0, 0));
        engine.Frame();
        EXPECT_FALSE(o->isCarving());
    }
    EXPECT_NEAR(glm::length(o->velocity()), 3.0f, 0.01f);
    engine.RunSeconds(0.4);
    EXPECT_FALSE(o->isCarving());
    engine.RunSeconds(0.2);
    EXPECT_TRUE(o->isCarving());
    Settle();
    NavMeshHit hit;
    // The hole: the obstacle's radius plus the baked agent radius.
    EXPECT_FALSE(NavMesh::SamplePosition(t->position() - Vec3(0, 1, 0), hit, 0.5f));
    EXPECT_TRUE(NavMesh::SamplePosition(t->position() + Vec3(1.2f, -1, 0), hit, 0.1f));
    // Moving on lifts it at once.
    t->SetPosition(t->position() + Vec3(0.5f, 0, 0));
    engine.Frame();
    EXPECT_FALSE(o->isCarving());
    Settle();
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(3, 0, 0), hit, 0.1f));
}

TEST_F(ObstacleTest, AMovingObstacleIsAvoidedWithoutCarving) {
    Ground();
    ASSERT_TRUE(Build());
    // A player standing in the way, its obstacle not carving.
    NavMeshObstacle* o = Obstacle(Vec3(0, 1, 0), NavMeshObstacle::Shape::Capsule, false);
    o->radius = 0.4f;
    NavMeshAgent* a = Agent(Vec3(0, 0, -6));
    a->SetDestination(Vec3(0, 0, 6));
    float closest = 1e9f;
    bool arrived = engine.RunUntil(
        [&] {
            closest = std::min(closest, Flat(a->transform()->position() - o->transform()->position()));
            return Flat(a->transform()->position() - Vec3(0, 0, 6)) < 0.2f;
        },
        60 * 10);
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(o->isCarving());
    // Radii 0.4 + 0.4; the crowd's collision pass allows a little overlap.
    EXPECT_GT(closest, 0.6f);
}

}  // namespace
}  // namespace us::test
