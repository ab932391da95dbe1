/*
 * Runs the game's systems frame by frame with scripted input and checks which changes of time
 * scale and input device are reported, and on which frame. Events gather in GameEvents, which is
 * shared by the whole process, so the test empties it before and after. The frame numbers expected
 * at the end follow from the count of frames run so far; adding a frame anywhere shifts all later
 * ones.
 */
#include <gtest/gtest.h>

#include "app/Systems.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "game/level/GameEvents.h"

namespace us::test {
namespace {

// What the watcher emitted, as "type value" lines.
std::vector<std::string> Seen() {
    std::vector<std::string> out;
    for (const GameEvent& e : GameEvents::All()) {
        // The two event types keep their value under different keys. dump() leaves strings in
        // quotes, hence the escaped quotes in the expected lines.
        const auto& v = e.type == "time_scale" ? e.fields["value"] : e.fields["mode"];
        out.push_back(e.type + " " + v.dump() + " @" + std::to_string(e.frame));
    }
    return out;
}

TEST(EventWatcher, ReportsTimeScaleAndInputDeviceChangesOncePerFrame) {
    GameEvents::Reset();
    Engine engine;
    InputSystem& input = InputSystem::Install(engine);
    app::InstallGameSystems(engine);
    engine.RunFrames(2);
    EXPECT_TRUE(GameEvents::All().empty()) << "nothing changed yet";

    // Two frames have run, so the press lands on frame 3. The release a frame later comes from the
    // same device and adds nothing.
    input.script().PressKey(KeyCode::W).After(1).ReleaseKey(KeyCode::W);
    engine.RunFrames(3);
    Time::timeScale = 0.00001f;
    engine.Frame();
    Time::timeScale = 0.5f;  // changed and changed back within one frame: no event
    Time::timeScale = 0.00001f;
    engine.Frame();
    Time::timeScale = 1;
    input.script().PadAxis(0, GamepadAxis::LeftX, 0.1f);  // a resting stick's drift
    engine.Frame();
    input.script().PadButton(0, KeyCode::JoystickButton0, true);
    engine.Frame();
    // The touch starts on frame 10 and is reported once; neither lifting the finger nor the idle
    // frame after it switches the mode back.
    input.script().TouchDown(7, {10, 10}).After(1).TouchUp(7, {10, 10});
    engine.RunFrames(3);
    input.script().SetButton("Fire1", true);  // a scripted name is no device
    engine.Frame();

    EXPECT_EQ(Seen(), (std::vector<std::string>{
                          "input_mode \"keyboard_mouse\" @3",
                          "time_scale 1e-05 @6",
                          "time_scale 1.0 @8",
                          "input_mode \"gamepad\" @9",
                          "input_mode \"touch\" @10",
                      }));
    GameEvents::Reset();
}

}  // namespace
}  // namespace us::test
