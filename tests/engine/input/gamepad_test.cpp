// Real SDL pads without a device or a window: SDL's virtual joysticks, plugged and unplugged
// while the input system listens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace us::test {
namespace {

class GamepadTest : public ::testing::Test {
protected:
    // A constructor cannot hold a fatal assertion, so the result is kept and the tests assert it
    // before going on.
    GamepadTest() { ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }
    ~GamepadTest() override {
        if (ok_) {
            // Counts down because detaching a device moves the indices after it; going up would
            // skip some. Pads of the machine's own are left alone.
            for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
                if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
        // An assertion can end a test before its own clean-up, and the variable would then reach
        // later tests in the process.
        unsetenv("SDL_GAMECONTROLLERCONFIG");
    }

    // A pad SDL knows as a game controller, or (`controller` false) a bare joystick that
    // becomes one only through a mapping. Its device index.
    int Plug(bool controller, const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = controller ? 0 : 0x1234;
        desc.product_id = controller ? 0 : 0x5678;
        desc.name = name;
        // Negative on failure, which the tests check before using the index.
        return SDL_JoystickAttachVirtualEx(&desc);
    }
    // Sets a button of the pad at `index` the way the device would.
    static void Button(int index, int button, bool down) {
        // SDL finds a joystick by instance id only while it is open, so the input system must have
        // opened the pad first, through EnableGamepads or a pumped plug-in event. The new state
        // reaches the game with the next Pump and Frame.
        SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(j, nullptr);
        SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0);
    }
    static int Controllers() {
        int n = 0;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            n += SDL_IsGameController(i) ? 1 : 0;
        return n;
    }
    // What a window's event pump does.
    static void Pump(InputSystem& input) {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            input.HandleEvent(e);
    }

    bool ok_ = false;
};

TEST_F(GamepadTest, PadsPresentAtStartAndPluggedLaterOpenAndUnpluggingReleasesThem) {
    ASSERT_TRUE(ok_) << SDL_GetError();
    LogCapture log;
    Engine engine;
    InputSystem& input = InputSystem::Install(engine);
    // Attached before EnableGamepads, so the pad has to be found by looking at what is present,
    // not by an event.
    ASSERT_GE(Plug(true, "Pad at start"), 0) << SDL_GetError();
    ASSERT_TRUE(input.EnableGamepads());
    // A pad of the machine's own counts as well, so counts are taken against SDL's.
    const int atStart = Controllers();
    ASSERT_GE(atStart, 1);
    EXPECT_EQ(input.gamepadCount(), atStart) << "opened at start, before any event is pumped";
    Pump(input);  // SDL announces the same pad again
    EXPECT_EQ(input.gamepadCount(), atStart);

    int later = Plug(true, "Pad plugged later");
    ASSERT_GE(later, 0) << SDL_GetError();
    Pump(input);
    EXPECT_EQ(input.gamepadCount(), atStart + 1);
    EXPECT_TRUE(log.Contains(" connected: Pad plugged later"));

    Button(later, SDL_CONTROLLER_BUTTON_A, true);
    Pump(input);
    engine.Frame();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));

    // Unplugged with A still down; the test sends no release, so the button-up has to follow from
    // the removal.
    SDL_JoystickDetachVirtual(later);
    Pump(input);
    engine.Frame();
    EXPECT_TRUE(Input::GetButtonUp("Fire1")) << "an unplugged pad lets go of what it held";
    EXPECT_EQ(input.gamepadCount(), atStart);
    EXPECT_TRUE(log.Contains(" disconnected"));
}

TEST_F(GamepadTest, MappingsFromTheEnvironmentAndTheConfigFolderMakeAJoystickAPad) {
    ASSERT_TRUE(ok_) << SDL_GetError();
    // Attached just to learn its GUID, which is the key of a mapping line; the sticks plugged
    // below have the same description and so the same GUID.
    int probe = Plug(false, "Bare stick");
    ASSERT_GE(probe, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(probe)) << "no mapping of its own";
    // Room for 32 hex digits and the terminating zero.
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof guid);
    SDL_JoystickDetachVirtual(probe);
    // SDL reads the environment when its joystick subsystem starts, as it does in the game.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // The stick's fourth button is the pad's A.
    const std::string mapping = std::string(guid) + ",Bare stick,a:b3,b:b0,platform:Linux,\n";
    const std::string file = ::testing::TempDir() + "us-gamecontrollerdb.txt";
    // The environment goes first and is unset after its round, so the second round depends on the
    // file alone.
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "gamecontrollerdb.txt" : "SDL_GAMECONTROLLERCONFIG");
        if (fromFile) {
            std::FILE* f = std::fopen(file.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(mapping.c_str(), f);
            std::fclose(f);
        } else {
            setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
        }
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        int stick = Plug(false, "Bare stick");
        ASSERT_GE(stick, 0) << SDL_GetError();
        {
            // The engine's scope ends before the stick is detached and the subsystem shut down, so
            // the input system is gone by then.
            Engine engine;
            InputSystem& input = InputSystem::Install(engine);
            ASSERT_TRUE(input.EnableGamepads(fromFile ? file : ""));
            EXPECT_TRUE(SDL_IsGameController(stick));
            EXPECT_EQ(input.gamepadCount(), Controllers());
            // The mapping's a:b3 turns the stick's raw button 3 into the pad's A, which the game
            // reads as JoystickButton0.
            Button(stick, 3, true);
            Pump(input);
            engine.Frame();
            EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
        }
        SDL_JoystickDetachVirtual(stick);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        std::remove(file.c_str());
    }
    ok_ = false;  // the subsystem is already down
}

// What the virtual pads were asked to rumble with, by name.
struct Felt {
    int calls = 0;
    Uint16 low = 0, high = 0;
};
// SDL calls the rumble callbacks as plain functions, so what they receive is kept in globals; the
// test zeroes them before plugging the pads.
Felt feltA, feltB;

int RumbleA(void*, Uint16 low, Uint16 high) {
    feltA = {feltA.calls + 1, low, high};
    return 0;
}
int RumbleB(void*, Uint16 low, Uint16 high) {
    feltB = {feltB.calls + 1, low, high};
    return 0;
}

TEST_F(GamepadTest, ARumbleReachesThePadUsedLastClampedAndIsCountedWithoutAPad) {
    ASSERT_TRUE(ok_) << SDL_GetError();
    {
        Engine engine;
        InputSystem& input = InputSystem::Install(engine);
        // Strengths are held to the range 0 to 1 and the length to 5000 ms: 2 becomes 1, -1
        // becomes 0 and 9000 becomes 5000.
        Input::Rumble(2, -1, 9000);
        EXPECT_EQ(input.rumbleCount(), 1) << "no pad: nothing felt, but the request is kept";
        EXPECT_EQ(input.lastRumble().low, 1);
        EXPECT_EQ(input.lastRumble().high, 0);
        EXPECT_EQ(input.lastRumble().ms, 5000);
    }
    Engine engine;
    InputSystem& input = InputSystem::Install(engine);
    feltA = feltB = {};
    int pads[2];
    for (int i = 0; i < 2; ++i) {
        // Built here and not through Plug, which leaves the rumble callback null.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = i == 0 ? "Pad A" : "Pad B";
        desc.Rumble = i == 0 ? RumbleA : RumbleB;
        pads[i] = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(pads[i], 0) << SDL_GetError();
    }
    ASSERT_TRUE(input.EnableGamepads());
    // Pad B goes first, then A: a choice fixed on the first pad would fail the first round, one
    // fixed on the last pad the second.
    for (int used : {1, 0}) {
        Button(pads[used], SDL_CONTROLLER_BUTTON_A, true);
        Pump(input);
        engine.Frame();
        Button(pads[used], SDL_CONTROLLER_BUTTON_A, false);
        Pump(input);
        engine.Frame();
        Felt before = used == 0 ? feltA : feltB;
        Felt other = used == 0 ? feltB : feltA;
        Input::Rumble(0.5f, 0.25f, 200);
        Felt after = used == 0 ? feltA : feltB;
        EXPECT_EQ(after.calls, before.calls + 1) << "pad " << used;
        // 0.5 * 65535 = 32767.5 and 0.25 * 65535 = 16383.75, so the tolerance of 1 accepts
        // rounding either way.
        EXPECT_NEAR(after.low, 0x7FFF, 1);
        EXPECT_NEAR(after.high, 0x3FFF, 1);
        EXPECT_EQ((used == 0 ? feltB : feltA).calls, other.calls) << "the other pad stays still";
    }
}

}  // namespace
}  // namespace us::test
