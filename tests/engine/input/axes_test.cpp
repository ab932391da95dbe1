/*
 * Table-driven checks of how named axes and buttons turn scripted device events into values. A
 * case queues its events on the script first, then the engine runs the frames that apply them, and
 * the static Input calls are read afterwards. Axis cases read once, after the last frame; button
 * cases read after each frame, because presses and releases show for a single frame. The last two
 * tests cover names without a binding and resetting the smoothed values.
 */
#include "tests/CaseNames.h"
#include "tests/engine/input/InputFixture.h"

namespace us::test {
namespace {

struct AxisCase {
    const char* what;
    std::function<void(ScriptedInput&)> act;
    // Frames run before the one reading. An event queued with After(n) takes effect in frame n
    // counted from 0, so a release at After(60) with 66 frames run has six frames to act: 1 - 6 *
    // 0.05 = 0.7.
    int frames;
    const char* axis;
    float raw;
    float smoothed;
};

// InputTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class NamedAxes : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(NamedAxes, MapKeysMouseAndPad) {
    const AxisCase& c = GetParam();
    c.act(script);
    engine.RunFrames(c.frames);
    EXPECT_NEAR(Input::GetAxisRaw(c.axis), c.raw, 1e-4) << c.what;
    EXPECT_NEAR(Input::GetAxis(c.axis), c.smoothed, 1e-4) << c.what;
}

// GoogleTest finds this by argument-dependent lookup and prints the case's text in its messages;
// without it the struct would show as raw bytes.
void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.what;
}

// Keys ramp at 3 units per second (1/60 s frames), back at 3; mouse axes are 0.1 per pixel.
INSTANTIATE_TEST_SUITE_P(
    Desktop, NamedAxes,
    ::testing::Values(
        AxisCase{"D held ten frames", [](auto& s) { s.PressKey(KeyCode::D); }, 10, "Horizontal", 1, 0.5f},
        AxisCase{"left arrow held a second", [](auto& s) { s.PressKey(KeyCode::LeftArrow); }, 60,
                 "Horizontal", -1, -1},
        AxisCase{"both directions cancel", [](auto& s) { s.PressKey(KeyCode::W).PressKey(KeyCode::S); }, 5,
                 "Vertical", 0, 0},
        AxisCase{"W released falls back by gravity",
                 [](auto& s) { s.PressKey(KeyCode::W).After(60).ReleaseKey(KeyCode::W); }, 66, "Vertical", 0,
                 0.7f},
        AxisCase{
            "reversal snaps through zero",
            [](auto& s) { s.PressKey(KeyCode::A).After(30).ReleaseKey(KeyCode::A).PressKey(KeyCode::D); }, 31,
            "Horizontal", 1, 0.05f},
        AxisCase{"the stronger source wins: key raw, pad over a ramping key",
                 [](auto& s) { s.PressKey(KeyCode::D).PadAxis(0, GamepadAxis::LeftX, -0.595f); }, 1,
                 "Horizontal", 1, -0.5f},
        AxisCase{"pad inside the dead zone", [](auto& s) { s.PadAxis(1, GamepadAxis::LeftY, 0.15f); }, 1,
                 "Vertical", 0, 0},
        AxisCase{"mouse motion this frame",
                 [](auto& s) {
                     // The first move sets the starting point; the second, in the frame that is
                     // read, goes 30 pixels right: 30 * 0.1 = 3.
                     s.MoveMouse({100, 100}).After(1).MoveMouse({130, 90});
                 },
                 2, "Mouse X", 3, 3},
        AxisCase{"mouse y up is positive",
                 [](auto& s) {
                     s.MouseMotion({0, 0}).After(1).MouseMotion({0, 20});
                 },
                 2, "Mouse Y", 2, 2},
        AxisCase{"mouse still next frame",
                 [](auto& s) {
                     // The same moves as in the first mouse case, read one frame later: mouse axes
                     // hold a single frame's motion and do not ramp down like keys.
                     s.MoveMouse({100, 100}).After(1).MoveMouse({130, 90});
                 },
                 3, "Mouse X", 0, 0},
        AxisCase{"wheel click",
                 [](auto& s) {
                     s.Scroll({0, -2});
                 },
                 1, "Mouse ScrollWheel", -0.2f, -0.2f},
        AxisCase{"right button aims at once", [](auto& s) { s.PressMouse(1); }, 1, "Aim", 1, 1},
        AxisCase{"left trigger aims", [](auto& s) { s.PadAxis(0, GamepadAxis::TriggerLeft, 1); }, 1, "Aim", 1,
                 1},
        AxisCase{"scripted axis overrides the devices",
                 [](auto& s) { s.PressKey(KeyCode::D).SetAxis("Horizontal", -0.25f); }, 1, "Horizontal",
                 -0.25f, -0.25f},
        AxisCase{"cleared script gives the devices back",
                 [](auto& s) {
                     // D keeps ramping under the scripted value: after two frames it is at 2 *
                     // 0.05 = 0.1, not at a first step of 0.05.
                     s.PressKey(KeyCode::D).SetAxis("Horizontal", -0.25f).After(1).ClearAxis("Horizontal");
                 },
                 2, "Horizontal", 1, 2.0f / 20}),
    PrintedCaseName());

struct ButtonCase {
    const char* what;
    std::function<void(ScriptedInput&)> act;
    const char* button;
    std::vector<std::array<bool, 3>> frames;  // held, down, up
};

class NamedButtons : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(NamedButtons, FollowTheirBindings) {
    const ButtonCase& c = GetParam();
    c.act(script);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        engine.Frame();
        std::array<bool, 3> got{Input::GetButton(c.button), Input::GetButtonDown(c.button),
                                Input::GetButtonUp(c.button)};
        EXPECT_EQ(got, c.frames[i]) << c.what << ", frame " << i;
    }
}

using F = std::array<bool, 3>;
// The frame of a press reports held and down together; in the frame of the release held is already
// false.
constexpr F kIdle{false, false, false}, kDown{true, true, false}, kHeld{true, false, false},
    kUp{false, false, true};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, NamedButtons,
    ::testing::Values(
        ButtonCase{"left click fires",
                   [](auto& s) { s.PressMouse(0).After(2).ReleaseMouse(0); },
                   "Fire1",
                   {kDown, kHeld, kUp, kIdle}},
        ButtonCase{"right trigger fires",
                   [](auto& s) {
                       s.PadAxis(0, GamepadAxis::TriggerRight, 0.9f)
                           .After(1)
                           .PadAxis(0, GamepadAxis::TriggerRight, 0.7f);
                       // Called on the script itself, After counts from the script's start and not
                       // from the After(1) above, so the release falls in frame 2, the third
                       // entry. The dip to 0.7 before it must neither release nor press again.
                       s.After(2).PadAxis(0, GamepadAxis::TriggerRight, 0.1f);
                   },
                   "Fire1",
                   {kDown, kHeld, kUp, kIdle}},
        ButtonCase{"shift sprints", [](auto& s) { s.TapKey(KeyCode::LeftShift); }, "Sprint", {kDown, kUp}},
        ButtonCase{"pad Y changes weapon",
                   [](auto& s) { s.PadButton(0, KeyCode::JoystickButton3, true); },
                   "Weapon",
                   {kDown, kHeld}},
        ButtonCase{"G throws", [](auto& s) { s.PressKey(KeyCode::G); }, "Fire3", {kDown}},
        ButtonCase{"E opens perks", [](auto& s) { s.PressKey(KeyCode::E); }, "Perks", {kDown}},
        ButtonCase{"scripted button",
                   [](auto& s) { s.SetButton("Melee", true).After(2).SetButton("Melee", false); },
                   "Melee",
                   {kDown, kHeld, kUp, kIdle}}),
    PrintedCaseName());

TEST_F(InputTest, UnknownNamesAnswerZeroAndLogOncePerName) {
    LogCapture log;
    engine.Frame();
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    // Three lookups but two errors: both axis calls share the one for the axis Jump, and the
    // button of the same name has its own.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Input Axis Jump is not set up", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Input Button Jump is not set up", LogLevel::Error));
}

TEST_F(InputTest, ResetInputAxesZeroesSmoothedValues) {
    script.PressKey(KeyCode::D);
    engine.RunFrames(30);
    Input::ResetInputAxes();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    engine.Frame();
    // D is still held, so the ramp starts over from zero with one step of 3 / 60 instead of
    // returning to its old value.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.05f, 1e-4);
}

}  // namespace
}  // namespace us::test
