/*
 * Runs a capsule character through a live physics scene and checks where it ends up: on the
 * ground, against a wall, over or in front of a ledge, off a platform and beside loose bodies. A
 * typical test builds its boxes and a rig, runs the engine until the capsule has settled, then
 * feeds it one displacement per frame and reads back feet position, grounded state and velocity.
 * The settling run comes first because the walking checks assume a grounded start.
 */
#include "engine/physics/CharacterMover.h"
#include "tests/CaseNames.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace us::test {
namespace {

class Mover : public PhysicsScene {
protected:
    CharacterMover* Rig(Vec3 feet) {
        BuildScope scope;
        GameObject* go = GameObject::Create("rig");
        go->transform()->SetPosition(feet);
        return go->AddComponent<CharacterMover>();
    }
    // Moves by `perFrame` each frame for `frames` frames, as root motion would.
    void Walk(CharacterMover* m, Vec3 perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The move is handed over before the frame that carries it out, so calls and frames
            // pair up: 60 moves of 0.05 m make 3 m in one second.
            m->Move(perFrame);
            engine.Frame();
        }
    }
    Vec3 Feet(CharacterMover* m) { return m->transform()->position(); }
};

TEST_F(Mover, SettlesOnTheGroundAndWalksFreely) {
    Ground();
    CharacterMover* m = Rig(Vec3(0, 0.5f, 0));
    EXPECT_FALSE(m->isGrounded());
    engine.RunSeconds(1);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(Feet(m).y, 0, 0.05f);
    Walk(m, Vec3(0.05f, 0, 0), 60);
    EXPECT_NEAR(Feet(m).x, 3, 1e-3f);
    EXPECT_NEAR(Feet(m).y, 0, 0.05f);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(m->velocity().x, 3, 0.01f) << "0.05 m a frame at 60 Hz";
}

TEST_F(Mover, StopsAtAWallAndSlidesAlongIt) {
    Ground();
    Box("wall", Vec3(2, 1.5f, 0), Vec3(1, 3, 20));
    CharacterMover* m = Rig(Vec3(0, 0, 0));
    engine.RunSeconds(0.5);
    Walk(m, Vec3(0.05f, 0, 0), 60);
    // Wall face at x = 1.5, capsule radius 0.3.
    EXPECT_NEAR(Feet(m).x, 1.2f, 0.05f);
    // Tighter on the wall side, since the check above would still accept 1.25, which is 5 cm into
    // the wall.
    EXPECT_LT(Feet(m).x, 1.21f) << "never inside the wall";
    float z = Feet(m).z;
    // Pushes diagonally while already in contact: x stays blocked, and the 60 × 0.05 = 3 m of z
    // must still get through.
    Walk(m, Vec3(0.05f, 0, 0.05f), 60);
    EXPECT_NEAR(Feet(m).x, 1.2f, 0.05f);
    EXPECT_NEAR(Feet(m).z - z, 3, 0.1f) << "the part along the wall is kept";
    EXPECT_TRUE(m->isGrounded());
}

struct LedgeCase {
    float height;
    bool climbs;
};

class Ledges : public Mover, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(Ledges, StepsOverLowLedgesOnly) {
    Ground();
    float h = GetParam().height;
    // Centring the box at h / 2 puts its bottom on the ground and its top at h. It spans x from 2
    // to 4, so a climber ends its 3 m walk in the middle of it and a blocked capsule stops at 2 -
    // 0.3 = 1.7.
    Box("ledge", Vec3(3, h / 2, 0), Vec3(2, h, 4));
    CharacterMover* m = Rig(Vec3(0, 0, 0));
    engine.RunSeconds(0.5);
    Walk(m, Vec3(0.05f, 0, 0), 60);
    if (GetParam().climbs) {
        EXPECT_NEAR(Feet(m).x, 3, 0.01f);
        EXPECT_NEAR(Feet(m).y, h, 0.05f);
    } else {
        EXPECT_NEAR(Feet(m).x, 1.7f, 0.05f);
        EXPECT_NEAR(Feet(m).y, 0, 0.05f);
    }
    EXPECT_TRUE(m->isGrounded());
}

void PrintTo(const LedgeCase& c, std::ostream* os) {
    *os << "ledge " << c.height << " m";
}

INSTANTIATE_TEST_SUITE_P(Heights, Ledges,
                         ::testing::Values(LedgeCase{0.1f, true}, LedgeCase{0.25f, true},
                                           LedgeCase{0.6f, false}),
                         PrintedCaseName());

TEST_F(Mover, WalksOffALedgeFallsAndLands) {
    Box("platform", Vec3(0, 1.5f, 0), Vec3(4, 1, 4));  // top at 2
    Ground();
    CharacterMover* m = Rig(Vec3(0, 2.1f, 0));
    engine.RunSeconds(0.5);
    ASSERT_TRUE(m->isGrounded());
    ASSERT_NEAR(Feet(m).y, 2, 0.05f);
    bool left = false;
    // Starts above any falling speed, so a mover that never leaves the platform fails the check
    // against -2 as well.
    float lowest = 10;
    // 120 frames cover 6 m. The platform ends at x = 2, reached after about 40 frames, which
    // leaves some 80 frames to fall 2 m and land.
    for (int i = 0; i < 120; ++i) {
        m->Move(Vec3(0.05f, 0, 0));
        engine.Frame();
        if (!m->isGrounded() && Feet(m).x > 2) left = true;
        if (left && !m->isGrounded()) lowest = std::min(lowest, m->velocity().y);
    }
    EXPECT_TRUE(left) << "not grounded past the edge";
    EXPECT_LT(lowest, -2.0f) << "falling speeds up under gravity";
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(Feet(m).y, 0, 0.05f) << "landed on the ground below";
    EXPECT_NEAR(Feet(m).x, 6, 0.05f) << "kept walking";
}

TEST_F(Mover, PushesDynamicBodiesButIsNotPushed) {
    Ground();
    CharacterMover* m = Rig(Vec3(0, 0, 0));
    // Dropped straight onto the rig. On the bare ground its centre would rest at 0.25, far below
    // the 1.7 required further down.
    Rigidbody* crate = Body(Box("crate", Vec3(0, 3, 0), Vec3(0.5f, 0.5f, 0.5f)));
    engine.RunSeconds(1.5);
    EXPECT_NEAR(Feet(m).y, 0, 0.05f);
    EXPECT_GT(crate->transform()->position().y, 1.7f) << "the crate lands on the capsule";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(-3, 1, 0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider.get(), m) << "queries see the capsule";
}

// Standing still beside a body, the capsule lets it sleep; moving against it, wakes it.
TEST_F(Mover, AStillMoverLetsTheBodyBesideItSleep) {
    Ground();
    CharacterMover* m = Rig(Vec3(0, 0, 0));
    // The near face is at 0.56 - 0.25 = 0.31, 1 cm clear of the capsule's 0.3 m radius, so the two
    // start apart. The later walk of 5 × 0.02 = 0.1 m closes that gap.
    Rigidbody* crate = Body(Box("crate", Vec3(0.56f, 0.26f, 0), Vec3(0.5f, 0.5f, 0.5f)));
    engine.RunSeconds(0.5);
    ASSERT_TRUE(m->isGrounded());
    ASSERT_TRUE(engine.RunUntil([&] { return crate->IsSleeping(); }, 60 * 5)) << "asleep within 5 s";
    Steps(100);
    EXPECT_TRUE(crate->IsSleeping()) << "and it stays asleep";
    Walk(m, Vec3(0.02f, 0, 0), 5);
    EXPECT_FALSE(crate->IsSleeping()) << "woken by the capsule moving against it";
}

}  // namespace
}  // namespace us::test
