#pragma once
// What the game asks about input: touches, keys, mouse and the named axes and buttons.
// Every answer describes the current frame, sampled once at the start of it by the
// InputSystem; without one installed every query answers "nothing pressed".
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace us {

class Input {
public:
    // Touches of this frame in the order the fingers landed.
    static int touchCount();
    // Index in [0, touchCount()); out of range gives a default Touch and an error line.
    static Touch GetTouch(int index);
    static bool touchSupported();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, origin at the bottom left.
    static Vec2 mousePosition();
    // Wheel clicks this frame; y positive away from the player.
    static Vec2 mouseScrollDelta();
    static bool mousePresent();

    // Named axes and buttons ("Horizontal", "Fire1", ...). GetAxis is smoothed as the
    // bindings say; GetAxisRaw is the unsmoothed value. An unknown name answers 0 / false
    // and logs one error per name.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // Smoothed axes back to 0 at once (after a pause or a menu).
    static void ResetInputAxes();

    // Runs the motors of the pad used last, low and high frequency in [0, 1], for `ms`
    // milliseconds. Nothing is felt without a pad, or with one that has no motors.
    static void Rumble(float low, float high, int ms);

    // The first touch also drives mouse button 0 and the mouse position.
    static bool simulateMouseWithTouches;
    // The left mouse button acts as one finger (desktop play of the touch controls).
    static bool mouseAsTouch;
    // When false only the first finger down is reported.
    static bool multiTouchEnabled;

    // Defaults of a fresh process; the InputSystem calls it when it is made.
    static void Reset();
};

}  // namespace us
