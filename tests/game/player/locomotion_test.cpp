/*
 * Drives the player's rig with scripted axes and buttons and checks where its feet go, which
 * animator states it passes through and which events and flags follow. A test builds its own
 * PlayerFixture, sets input that holds until it is changed, lets game time run and then compares
 * positions or state. The parameterised suite measures steady gaits. The tests after it cover what
 * lies between and around them: steps into and out of a walk, the sprint button, a fall, the left
 * hand's grip and the turn towards the camera.
 */
#include <gtest/gtest.h>

#include "engine/animation/Avatar.h"
#include "game/weapons/GunShootingBase.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

struct Gait {
    const char* name;
    float vertical;
    bool aim;
    bool sprint;
    float minSpeed, maxSpeed;  // metres per second along the body's forward axis
};

class Locomotion : public ::testing::TestWithParam<Gait> {};

TEST_P(Locomotion, RootMotionCarriesTheBodyAtTheGaitsSpeed) {
    const Gait& g = GetParam();
    PlayerFixture f;
    Vec3 start = f.Feet();
    f.script().SetAxis("Vertical", g.vertical);
    if (g.aim) f.script().SetAxis("Aim", 1);
    if (g.sprint) f.script().SetButton("Sprint", true);
    // The first second brings the body up to speed and stays out of the measurement. The speed is
    // the mean over the next two seconds, so 7 m along z gives 3.5, inside the run's 3 to 4.
    f.Seconds(1);
    Vec3 from = f.Feet();
    f.Seconds(2);
    Vec3 moved = f.Feet() - from;
    float speed = moved.z / 2;
    EXPECT_GT(speed, g.minSpeed) << g.name;
    EXPECT_LT(speed, g.maxSpeed) << g.name;
    EXPECT_NEAR(moved.x, 0, 0.2f) << g.name << ": straight ahead";
    EXPECT_NEAR(f.Feet().y, start.y, 0.05f) << g.name << ": on the floor";
    // The moving body is what Feet() follows; the object that carries pm stays at the origin, so
    // its position says nothing about the distance covered.
    EXPECT_EQ(f.pm->transform()->position(), Vec3(0)) << "the root stays where it was made";
    EXPECT_EQ(GunShootingBase::forbidShoot, g.sprint);
    EXPECT_EQ(f.pm->sprinting, g.sprint);
    // Starting and ending a sprint both raise this event, so a count of 1 means that it began once
    // and was not broken off.
    EXPECT_EQ(PlayerFixture::Events("sprint"), g.sprint ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Player, Locomotion,
                         ::testing::Values(Gait{"stand", 0, false, false, -0.05f, 0.05f},
                                           Gait{"run", 1, false, false, 3.0f, 4.0f},
                                           Gait{"aimed walk", 1, true, false, 1.0f, 1.8f},
                                           Gait{"sprint", 1, false, true, 5.0f, 6.5f},
                                           Gait{"backwards", -1, false, false, -2.8f, -2.0f}),
                         [](const auto& p) {
                             // GoogleTest takes letters, digits and underscores in a test name, so
                             // "aimed walk" has to become aimed_walk.
                             std::string n = p.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

// Whether layer 0 is in, or fading into, the state `name` within `frames` frames.
bool Reaches(PlayerFixture& f, const std::string& name, int frames) {
    // A frame runs before the state is looked at, and the search stops at the first match, so the
    // caller goes on from the very frame in which the state was reached.
    for (int i = 0; i < frames; ++i) {
        f.Frames(1);
        if (f.Anim()->GetCurrentAnimatorStateInfo(0).IsName(name) ||
            (f.Anim()->IsInTransition(0) && f.Anim()->GetNextAnimatorStateInfo(0).IsName(name)))
            return true;
    }
    return false;
}

TEST(Locomotion, AWalkStartsAndStopsWithAStepTowardsTheInputsHeading) {
    struct Case {
        const char* name;
        float horizontal, vertical;
        const char* step;
    } const cases[] = {
        {"ahead", 0, 1, "F"}, {"right", 1, 0, "R"}, {"left", -1, 0, "L"}, {"behind", 0, -1, "B"},
        {"ahead and right", 0.9f, 1, "F"},
    };
    // The diagonal case has a heading of about 42 degrees, nearer to ahead than to the right, and
    // so expects the forward step.
    for (const Case& c : cases) {
        PlayerFixture f;
        EXPECT_TRUE(Reaches(f, "Idle", 5)) << c.name;
        Vec3 from = f.Feet();
        f.script().SetAxis("Horizontal", c.horizontal).SetAxis("Vertical", c.vertical);
        EXPECT_TRUE(Reaches(f, std::string("WalkStart_") + c.step, 6)) << c.name;
        EXPECT_TRUE(Reaches(f, "Locomotion", 40)) << c.name << ": the step leads into the walk";
        Vec3 moved = f.Feet() - from;
        // The input is not brought to length 1. For (0.9, 1), about 1.35 long, 0.2 asks for some
        // 0.15 m along the heading, and for the straight cases for 0.2 m.
        EXPECT_GT(glm::dot(Vec3(moved.x, 0, moved.z), Vec3(c.horizontal, 0, c.vertical)), 0.2f) << c.name;
        f.Seconds(0.5);
        f.script().SetAxis("Horizontal", 0).SetAxis("Vertical", 0);
        EXPECT_TRUE(Reaches(f, std::string("WalkStop_") + c.step, 6)) << c.name;
        EXPECT_TRUE(Reaches(f, "Idle", 60)) << c.name << ": and the stop into a stand";
    }
}

TEST(Locomotion, ShiftBeforeForwardStillSprintsAndLettingGoEndsIt) {
    PlayerFixture f;
    f.script().SetButton("Sprint", true);
    f.Seconds(0.5);
    EXPECT_FALSE(f.pm->sprinting) << "standing still is no sprint";
    f.script().SetAxis("Vertical", 1);
    f.Seconds(0.5);
    EXPECT_TRUE(f.pm->sprinting);
    EXPECT_TRUE(GunShootingBase::forbidShoot);
    f.script().SetButton("Sprint", false);
    f.Frames(2);
    EXPECT_FALSE(f.pm->sprinting);
    EXPECT_FALSE(GunShootingBase::forbidShoot);
    auto ev = GameEvents::OfType("sprint");
    // One event for the start and one for the end: the half second of holding the button while
    // standing adds none.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].fields["on"], true);
    EXPECT_EQ(ev[1].fields["on"], false);
}

TEST(Locomotion, WalkingOffTheLedgeFallsOnceAndLandsBelow) {
    // With false the fixture leaves the player to Spawn, so the deck can be in place before anyone
    // stands on it.
    PlayerFixture f(false);
    // A deck 1.5 m high ending at z = 3; the floor below it.
    PlayerFixture::Block("Deck", {0, 0.75f, -5}, {6, 1.5f, 16});
    // The deck's centre at 0.75 plus half its height puts its top at 1.5, and -5 plus half of 16
    // puts its edge at z = 3, three metres ahead of the feet.
    f.Spawn({0, 1.5f, 0});
    f.Seconds(0.5);
    EXPECT_FALSE(f.pm->isFallingTrig) << "its own capsule is not ground, the deck is";
    f.script().SetButton("Sprint", true).SetAxis("Vertical", 1);
    // Even at 6.5 m/s this covers less than 2 m, so the sprint is checked while still on the deck.
    f.Seconds(0.3);
    EXPECT_TRUE(f.pm->sprinting);
    f.Seconds(1.5);
    EXPECT_EQ(f.Logged("falling"), 1);
    EXPECT_EQ(PlayerFixture::Events("fall"), 1);
    EXPECT_FALSE(f.pm->sprinting)
        << "a fall ends the sprint, and landing with the button held does not start one";
    EXPECT_FALSE(GunShootingBase::forbidShoot);
    EXPECT_NEAR(f.Feet().y, 0, 0.06f) << "landed on the floor";
    EXPECT_GT(f.Feet().z, 3);
    EXPECT_FALSE(f.pm->isFallingTrig);
}

TEST(Locomotion, TheLeftHandRestsOnTheWeaponOnceTheIKHasBlendedIn) {
    PlayerFixture f;
    f.Seconds(3);  // the pistol out (1.3 s) and the grip blended in
    Transform* hand = f.Anim()->GetBoneTransform(HumanBodyBones::LeftHand);
    ASSERT_NE(hand, nullptr);
    Vec3 grip = f.pm->LHandIK_Weapon->transform()->position();
    EXPECT_GT(f.pm->blendIK, 0.999f);
    EXPECT_LT(glm::length(hand->position() - grip), 0.005f);
    // A busy rig lets go and blends in again from nothing.
    f.pm->GrenadeRequest();
    f.Frames(3);
    // Exactly zero, not merely falling: the blend is dropped at once rather than faded out.
    EXPECT_EQ(f.pm->blendIK, 0);
}

TEST(Locomotion, TheBodyTurnsToTheCameraWhileMovingAndKeepsItsFacingStanding) {
    PlayerFixture f;
    // A yaw of 90 degrees makes the camera look along +x while the body still faces +z, so the two
    // can be told apart.
    f.pm->rotationX = 90;
    f.Seconds(0.5);
    EXPECT_NEAR(f.Body()->forward().z, 1, 1e-3f) << "standing: the body keeps its facing";
    f.script().SetAxis("Vertical", 1);
    f.Seconds(1.5);
    EXPECT_GT(f.Body()->forward().x, 0.99f) << "moving: it turns to where the camera looks";
    EXPECT_GT(f.Feet().x, 2) << "and runs that way";
}

}  // namespace
}  // namespace us::test
