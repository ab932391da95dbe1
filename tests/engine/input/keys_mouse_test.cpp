/*
 * Feeds keyboard, mouse, touch and gamepad input to the engine and reads it back through the
 * static Input queries. Input comes in by two routes: steps queued on script, which can be delayed
 * by frames, and raw SDL events handed to input.HandleEvent. Either way engine.Frame() has to run
 * before the queries are read, since down and up edges belong to a single frame. The remaining
 * tests cover queries without the input fixture, key names and the loading of gamepad mappings.
 */
#include <SDL.h>

#include <cstdio>

#include "tests/engine/input/InputFixture.h"

namespace us::test {
namespace {

struct KeyState {
    bool held, down, up;
    friend bool operator==(const KeyState&, const KeyState&) = default;
};

// Reads the space key in the order held, down, up, so the expected tables below follow that order.
// The answers belong to the frame last run, so it is called after engine.Frame().
KeyState Space() {
    return {Input::GetKey(KeyCode::Space), Input::GetKeyDown(KeyCode::Space),
            Input::GetKeyUp(KeyCode::Space)};
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    script.PressKey(KeyCode::Space);
    // The press has no delay and shows on the first frame. The release comes three frames later,
    // on the fourth, so held is true on frames 1 to 3 and up is true on frame 4 alone.
    script.After(3).ReleaseKey(KeyCode::Space);
    std::vector<KeyState> seen;
    for (int i = 0; i < 5; ++i) {
        engine.Frame();
        seen.push_back(Space());
    }
    EXPECT_EQ(seen, (std::vector<KeyState>{{true, true, false},
                                           {true, false, false},
                                           {true, false, false},
                                           {false, false, true},
                                           {false, false, false}}));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameShowBothEdges) {
    script.PressKey(KeyCode::Space).ReleaseKey(KeyCode::Space);
    engine.Frame();
    // Held is the state at the end of the frame, so it is already false, yet both edges are
    // reported. Code that polls only GetKey would miss such a tap.
    EXPECT_EQ(Space(), (KeyState{false, true, true}));
    EXPECT_TRUE(Input::anyKeyDown());
}

TEST(InputWithoutSystem, AnswersNothingPressed) {
    Engine engine;
    engine.Frame();
    // The capture starts after the frame, so it holds only what the queries themselves log.
    LogCapture log;
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    // Real finger ids start at 0, so -1 marks a touch that stands for no finger.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_TRUE(log.Contains("Index out of bounds in Input.GetTouch: 0", LogLevel::Error));
}

// SDL_Event is a union, so all of it is zeroed before the type is set. Fields a test leaves alone
// then read as 0, such as repeat on a first key press.
SDL_Event Sdl(Uint32 type) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

TEST_F(InputTest, SdlEventsBecomeScreenCoordinatesWithTheOriginBottomLeft) {
    SDL_Event key = Sdl(SDL_KEYDOWN);
    key.key.keysym.sym = SDLK_w;
    input.HandleEvent(key);
    SDL_Event repeat = key;
    repeat.key.repeat = 1;
    SDL_Event motion = Sdl(SDL_MOUSEMOTION);
    // On its own this would put the pointer at (100, 550), but the touch sent later moves it
    // again.
    motion.motion.x = 100;
    motion.motion.y = 50;
    motion.motion.xrel = 4;
    motion.motion.yrel = 2;
    input.HandleEvent(motion);
    SDL_Event wheel = Sdl(SDL_MOUSEWHEEL);
    wheel.wheel.preciseY = 1;
    input.HandleEvent(wheel);
    SDL_Event finger = Sdl(SDL_FINGERDOWN);
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 77;
    // Finger positions are fractions of the window with y counted from the top. With the 800 by
    // 600 screen the results imply, 0.25 gives x = 200 and y = 600 - 150 = 450.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    input.HandleEvent(finger);
    // SDL's mouse copy of that touch is ignored; touches drive the mouse themselves.
    SDL_Event fake = Sdl(SDL_MOUSEBUTTONDOWN);
    fake.button.which = SDL_TOUCH_MOUSEID;
    // The right button is used because the touch itself presses the left one. A copy that slipped
    // through would show as button 1 instead of hiding behind button 0.
    fake.button.button = SDL_BUTTON_RIGHT;
    input.HandleEvent(fake);
    engine.Frame();

    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButton(1));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(200, 450));
    // SDL's finger id 77 is not passed on; the touch gets a small id of its own.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // The touch is also the mouse (simulateMouseWithTouches), after the motion event.
    EXPECT_EQ(Input::mousePosition(), Vec2(200, 450));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 1));

    // W is still down, so the auto-repeat must keep it held without raising a second down edge.
    input.HandleEvent(repeat);
    engine.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

// No motion event comes first, so the position has to be taken from the button event. Its y of 600
// from the top becomes 600 - 600 = 0 from the bottom.
TEST_F(InputTest, MouseButtonEventMovesThePointerFirst) {
    SDL_Event down = Sdl(SDL_MOUSEBUTTONDOWN);
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 600;
    input.HandleEvent(down);
    engine.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 0));
    EXPECT_TRUE(Input::mousePresent());
}

// Releases may not arrive once the window has lost focus, so the loss itself ends what is held.
// The key and the button get an ordinary up edge, while the touch ends as Canceled and stays
// listed for one frame.
TEST_F(InputTest, FocusLossReleasesEverythingHeld) {
    script.PressKey(KeyCode::W).PressMouse(1).TouchDown(1, {5, 5});
    engine.Frame();
    SDL_Event lost = Sdl(SDL_WINDOWEVENT);
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleEvent(lost);
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    engine.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, GamepadEventsFeedPadButtonsAndAxes) {
    SDL_Event button = Sdl(SDL_CONTROLLERBUTTONDOWN);
    button.cbutton.which = 9;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    input.HandleEvent(button);
    SDL_Event axis = Sdl(SDL_CONTROLLERAXISMOTION);
    axis.caxis.which = 9;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32768;  // stick pushed up
    input.HandleEvent(axis);
    engine.Frame();
    // Button B is visible both as a key code and through the named button Melee. The axis flips
    // its sign on the way in: SDL's -32768 for up reads as +1.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton1));
    EXPECT_FLOAT_EQ(input.PadAxisValue(GamepadAxis::LeftY), 1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Melee"));

    SDL_Event removed = Sdl(SDL_CONTROLLERDEVICEREMOVED);
    // This is the id the button and axis events carried. Removing the pad has to release its
    // button and bring its axis back to 0, or both would stay stuck.
    removed.cdevice.which = 9;
    input.HandleEvent(removed);
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::JoystickButton1));
    EXPECT_EQ(input.PadAxisValue(GamepadAxis::LeftY), 0.0f);
}

TEST(KeyNames, RoundTripAndRejectUnknown) {
    // Two keys sharing a name would fail here, because one name can lead back to only one key.
    for (int i = 0; i < kKeyCodeCount; ++i) {
        auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    EXPECT_EQ(KeyFromName("Hyper"), std::nullopt);
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

TEST_F(InputTest, GamepadMappingsLoadFromAFile) {
    std::string path = ::testing::TempDir() + "us-pad-mappings.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // SDL takes only mappings whose platform field matches the running system, so the count of
        // 1 below holds on Linux.
        std::fputs(
            "03000000ffff00000000000001000000,Test "
            "Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n",
            f);
        // Closing flushes the buffered text, so it has to come before EnableGamepads reads the
        // file.
        std::fclose(f);
    }
    LogCapture log;
    ASSERT_TRUE(input.EnableGamepads(path));
    EXPECT_TRUE(log.Contains("Gamepad mappings loaded: 1", LogLevel::Info));
    // A missing file is no error: SDL's own mappings remain.
    EXPECT_TRUE(input.EnableGamepads(path + ".missing"));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace us::test
