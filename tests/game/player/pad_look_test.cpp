#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/PrefKeys.h"
#include "game/player/PadLook.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

TEST(PadLook, ARadialDeadZoneThenAPowerCurveKeepingTheDirection) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec2 stick, out;
    } const cases[] = {
        {{0, 0}, {0, 0}},
        {{0.14f, 0}, {0, 0}},
        {{0.1f, 0.1f}, {0, 0}},     // within the circle
        {{0.575f, 0}, {0.25f, 0}},  // halfway past the dead zone: a quarter
        {{-0.575f, 0}, {-0.25f, 0}},
        {{0, 1}, {0, 1}},
        {{0.6f, 0.8f}, {0.6f, 0.8f}},      // at the rim: full speed, same direction
        {{1, 1}, {0.7071f, 0.7071f}},      // beyond the rim: clamped, same direction
        {{0.1f, 0.995f}, {0.1f, 0.995f}},  // a small turn on a full push is kept
        {{nan, 0.5f}, {0, 0}},
    };
    for (const Case& c : cases) {
        Vec2 r = PadLookResponse(c.stick);
        EXPECT_NEAR(r.x, c.out.x, 2e-3f) << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(r.y, c.out.y, 2e-3f) << c.stick.x << "," << c.stick.y;
    }
}

TEST(PadLook, TheRightStickTurnsTheViewThroughTheCurveAndItsOwnSensitivity) {
    struct Case {
        float stick, padSens, yaw;  // yaw after one frame at the default look sensitivity 2
    } const cases[] = {{0.575f, 1, 0.5f}, {0.575f, 2, 1.0f}, {0.1f, 1, 0}, {1, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        PlayerFixture f(false);
        prefs::kPadLookSens.Set(c.padSens);
        f.Spawn({0, 0, 0});
        float before = f.pm->rotationX;
        f.script().PadAxis(0, GamepadAxis::RightX, c.stick);
        f.Frames(1);
        EXPECT_NEAR(f.pm->rotationX - before, c.yaw, 1e-3f) << c.stick << " x" << c.padSens;
    }
    PlayerFixture f;
    f.pm->PadLookSensitivityChanged(3);
    EXPECT_EQ(prefs::kPadLookSens.Get(), 3);
    EXPECT_EQ(f.zi->padLookSensitivity, 3);
}

}  // namespace
}  // namespace us::test
