// Agents: walking around walls, corners as steering targets, stopping, braking, the stop
// switch, position and rotation sync, and following moves made by others.
#include <cmath>

#include "tests/engine/navigation/NavScene.h"

namespace us::test {
namespace {

class AgentTest : public NavScene {
protected:
    // A wall across the middle (z = 0) from x = -6 to x = 6.
    void WallScene() {
        Ground();
        Wall(Vec3(0, 0, 0), Vec3(12, 2, 0.5f));
        ASSERT_TRUE(Build());
    }
};

TEST_F(AgentTest, WalksAroundAWallToItsDestination) {
    WallScene();
    NavMeshAgent* a = Agent(Vec3(0, 0, -5));
    ASSERT_TRUE(a->SetDestination(Vec3(0, 0, 5)));
    float crossingX = 0;
    bool crossed = false;
    bool arrived = engine.RunUntil(
        [&] {
            Vec3 p = a->transform()->position();
            if (!crossed && p.z > 0) {
                crossed = true;
                crossingX = p.x;
            }
            return Flat(p - Vec3(0, 0, 5)) < 0.2f;
        },
        60 * 20);
    EXPECT_TRUE(arrived);
    ASSERT_TRUE(crossed);
    // It went round an end of the wall, not through it.
    EXPECT_GT(std::fabs(crossingX), 6.0f);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(a->transform()->position().y, 0.0f, 0.25f);
}

TEST_F(AgentTest, SteeringTargetIsTheNextCornerThenTheDestination) {
    WallScene();
    NavMeshAgent* a = Agent(Vec3(0, 0, -5));
    a->SetDestination(Vec3(0, 0, 5));
    ASSERT_TRUE(engine.RunUntil([&] { return !a->pathPending() && a->remainingDistance() < 1e9f; }, 30));
    Vec3 corner = a->steeringTarget();
    // The end of the wall, pushed out by the agent's radius.
    EXPECT_GT(std::fabs(corner.x), 6.0f);
    EXPECT_LT(std::fabs(corner.x), 7.2f);
    EXPECT_LT(std::fabs(corner.z), 1.0f);
    // Around the wall, the steering target is the destination itself.
    ASSERT_TRUE(engine.RunUntil([&] { return a->transform()->position().z > 1.0f; }, 60 * 10));
    engine.RunFrames(2);
    EXPECT_LT(Flat(a->steeringTarget() - Vec3(0, 0, 5)), 0.05f);
    // The remaining distance is measured along the path, not as the crow flies.
    EXPECT_NEAR(a->remainingDistance(), Flat(a->transform()->position() - Vec3(0, 0, 5)), 0.05f);
}

TEST_F(AgentTest, StopsAtTheStoppingDistance) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
        float minLeft, maxLeft;
    };
    const Case cases[] = {
        {0.0f, true, 0.0f, 0.1f},
        {2.0f, true, 1.8f, 2.05f},
        // Without braking it halts on reaching the distance, sliding on by what deceleration
        // takes (speed² / 2 acceleration, about 0.8 m here).
        {2.0f, false, 0.9f, 2.0f},
    };
    Ground();
    ASSERT_TRUE(Build());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stopping " << c.stoppingDistance << " braking " << c.autoBraking);
        NavMeshAgent* a = Agent(Vec3(-8, 0, 0));
        a->stoppingDistance = c.stoppingDistance;
        a->autoBraking = c.autoBraking;
        a->SetDestination(Vec3(8, 0, 0));
        engine.RunSeconds(10);
        float left = Flat(a->transform()->position() - Vec3(8, 0, 0));
        EXPECT_GE(left, c.minLeft);
        EXPECT_LE(left, c.maxLeft);
        EXPECT_LT(glm::length(a->velocity()), 0.05f);
        EXPECT_TRUE(a->hasPath());
        DestroyImmediate(a->gameObject());
    }
}

TEST_F(AgentTest, AcceleratesUpToItsSpeed) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(-15, 0, 0));
    a->speed = 2.0f;
    a->acceleration = 4.0f;
    a->SetDestination(Vec3(15, 0, 0));
    engine.RunSeconds(0.25);
    float early = glm::length(a->velocity());
    EXPECT_GT(early, 0.2f);
    EXPECT_LT(early, 1.5f);
    engine.RunSeconds(2);
    EXPECT_NEAR(glm::length(a->velocity()), 2.0f, 0.05f);
}

TEST_F(AgentTest, StopHaltsAndResumeWalksOn) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(-10, 0, 0));
    a->SetDestination(Vec3(10, 0, 0));
    engine.RunSeconds(1);
    a->Stop();
    EXPECT_TRUE(a->isStopped());
    engine.RunSeconds(1);
    Vec3 held = a->transform()->position();
    engine.RunSeconds(1);
    EXPECT_LT(Flat(a->transform()->position() - held), 0.01f);
    EXPECT_TRUE(a->hasPath());
    a->Resume();
    EXPECT_TRUE(Reaches(a, Vec3(10, 0, 0), 0.2f, 10));
}

TEST_F(AgentTest, ResetPathForgetsTheDestination) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(-10, 0, 0));
    a->SetDestination(Vec3(10, 0, 0));
    engine.RunSeconds(1);
    a->ResetPath();
    engine.RunSeconds(2);
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
    EXPECT_LT(a->transform()->position().x, 0.0f);
    EXPECT_LT(Flat(a->steeringTarget() - a->transform()->position()), 0.01f);
}

TEST_F(AgentTest, TurnsTowardsItsMotionAtItsAngularSpeed) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(0, 0, 0));
    a->angularSpeed = 90;
    // Facing +z, sent along +x: a quarter turn takes a second.
    a->SetDestination(Vec3(15, 0, 0));
    engine.RunSeconds(0.5);
    float yaw = a->transform()->eulerAngles().y;
    EXPECT_GT(yaw, 20.0f);
    EXPECT_LT(yaw, 60.0f);
    engine.RunSeconds(1);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 1.0f);
}

TEST_F(AgentTest, UpdateSwitchesLeaveTheObjectAlone) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(0, 0, 0));
    a->updatePosition = false;
    a->updateRotation = false;
    a->SetDestination(Vec3(10, 0, 0));
    engine.RunSeconds(1);
    EXPECT_LT(Flat(a->transform()->position()), 0.01f);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 0.0f, 0.01f);
    // The simulation walks on regardless.
    EXPECT_GT(a->nextPosition().x, 1.0f);
}

TEST_F(AgentTest, FollowsMovesMadeByOthersAndKeepsItsPath) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(-10, 0, 0));
    a->speed = 0;  // plans but never walks, as a character steered by its own controller
    a->SetDestination(Vec3(10, 0, 5));
    engine.RunFrames(5);
    // A small step (a character mover) and a jump (a spawn) are both followed.
    for (Vec3 to : {Vec3(-9.5f, 0, 0), Vec3(0, 0, -5)}) {
        a->transform()->SetPosition(to);
        engine.RunFrames(3);
        EXPECT_LT(glm::distance(a->nextPosition(), to), 0.05f);
        EXPECT_LT(glm::distance(a->transform()->position(), to), 0.05f);
        EXPECT_TRUE(a->hasPath());
        EXPECT_LT(Flat(a->steeringTarget() - Vec3(10, 0, 5)), 0.05f);
    }
}

TEST_F(AgentTest, DisabledAgentsTakeNoPartAndComeBackWhereTheirObjectIs) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(0, 0, 0));
    a->SetEnabled(false);
    EXPECT_FALSE(a->SetDestination(Vec3(5, 0, 0)));
    EXPECT_EQ(nav.agentCount(), 0);
    a->transform()->SetPosition(Vec3(-5, 0, 3));
    a->SetEnabled(true);
    EXPECT_EQ(nav.agentCount(), 1);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination(Vec3(5, 0, 3)));
    EXPECT_TRUE(Reaches(a, Vec3(5, 0, 3), 0.2f, 8));
}

TEST_F(AgentTest, WarpPlacesTheAgentOnTheMesh) {
    Ground();
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(0, 0, 0));
    EXPECT_TRUE(a->Warp(Vec3(3, 1.0f, 4)));
    EXPECT_LT(glm::distance(a->transform()->position(), Vec3(3, 0, 4)), 0.25f);
    EXPECT_FALSE(a->Warp(Vec3(100, 0, 100)));
}

TEST_F(AgentTest, FirstAgentOfASceneMadeInPlaceBuildsTheMesh) {
    Ground();
    NavMeshAgent* a = Agent(Vec3(0, 0, 0));
    EXPECT_FALSE(nav.hasMesh());
    engine.RunFrames(1);
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_TRUE(a->isOnNavMesh());
}

}  // namespace
}  // namespace us::test
