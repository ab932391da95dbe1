#pragma once
// One device-independent input change. SDL events, scripts and recordings all become
// these, so a recorded run replays exactly what the live run saw.
#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace us {

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

struct InputEvent {
    enum class Kind {
        KeyDown,        // key
        KeyUp,          // key
        MouseMove,      // position (pixels, origin bottom left), delta (pixels moved)
        MouseDown,      // button
        MouseUp,        // button
        Scroll,         // delta = wheel clicks
        TouchDown,      // finger (a device id, not the game's fingerId), position
        TouchMove,      // finger, position
        TouchUp,        // finger, position
        TouchCancel,    // finger; finger < 0 cancels every touch
        PadButtonDown,  // pad, button
        PadButtonUp,    // pad, button
        PadAxis,        // pad, button = GamepadAxis, value in [-1, 1]
        PadRemoved,     // pad
        SetAxis,        // name, value: a scripted axis value, held until cleared
        ClearAxis,      // name
        SetButton,      // name, value != 0 is held
        FocusLost,      // releases everything held
    };
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int button = 0;
    long long finger = 0;
    int pad = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    float value = 0;
    std::string name;
};

}  // namespace us
