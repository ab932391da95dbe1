// Agents avoid each other: crossing head on, sharing a destination, and many at once.
#include "tests/engine/navigation/NavScene.h"

namespace us::test {
namespace {

// Each test starts on a bare floor with its mesh already built; a failed ASSERT in SetUp keeps the
// test body from running.
class AvoidanceTest : public NavScene {
protected:
    void SetUp() override {
        Ground();
        ASSERT_TRUE(Build());
    }
    // Measured centre to centre, so two agents of radius 0.4 that just touch are 0.8 apart.
    static float Apart(NavMeshAgent* a, NavMeshAgent* b) {
        return Flat(a->transform()->position() - b->transform()->position());
    }
};

TEST_F(AvoidanceTest, AgentsWalkingHeadOnPassEachOther) {
    NavMeshAgent* a = Agent(Vec3(-8, 0, 0), "a");
    NavMeshAgent* b = Agent(Vec3(8, 0, 0), "b");
    a->SetDestination(Vec3(8, 0, 0));
    b->SetDestination(Vec3(-8, 0, 0));
    float closest = 1e9f;
    bool done = engine.RunUntil(
        [&] {
            // The minimum is gathered inside the stop condition, because a check after the run
            // would miss the moment of passing.
            closest = std::min(closest, Apart(a, b));
            return Flat(a->transform()->position() - Vec3(8, 0, 0)) < 0.3f &&
                   Flat(b->transform()->position() - Vec3(-8, 0, 0)) < 0.3f;
        },
        60 * 15);
    EXPECT_TRUE(done);
    // Two radii of 0.4: they side-step instead of walking through each other.
    EXPECT_GT(closest, 0.65f);
}

TEST_F(AvoidanceTest, AgentsSentToOnePointGatherWithoutStacking) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) {
        // Six starts in a row, x from -6 to 4 in steps of 2, all converging on one point.
        agents.push_back(Agent(Vec3(-6 + 2.0f * float(i), 0, -8)));
        agents.back()->stoppingDistance = 1.0f;
        agents.back()->SetDestination(Vec3(0, 0, 6));
    }
    engine.RunSeconds(10);
    for (size_t i = 0; i < agents.size(); ++i) {
        EXPECT_LT(Flat(agents[i]->transform()->position() - Vec3(0, 0, 6)), 3.0f);
        // Starting at i + 1 compares each pair once and no agent with itself: 15 pairs for six
        // agents.
        for (size_t j = i + 1; j < agents.size(); ++j)
            EXPECT_GT(Apart(agents[i], agents[j]), 0.6f) << i << " and " << j;
    }
}

TEST_F(AvoidanceTest, AStandingAgentIsPushedAsideNotWalkedThrough) {
    NavMeshAgent* idle = Agent(Vec3(0, 0, 0), "idle");
    NavMeshAgent* walker = Agent(Vec3(0, 0, -6), "walker");
    walker->SetDestination(Vec3(0, 0, 6));
    float closest = 1e9f;
    bool arrived = engine.RunUntil(
        [&] {
            closest = std::min(closest, Apart(idle, walker));
            return Flat(walker->transform()->position() - Vec3(0, 0, 6)) < 0.3f;
        },
        60 * 10);
    EXPECT_TRUE(arrived);
    EXPECT_GT(closest, 0.6f);
    // The idle agent was given no destination, and being pushed must not leave it with a path.
    EXPECT_FALSE(idle->hasPath());
}

}  // namespace
}  // namespace us::test
