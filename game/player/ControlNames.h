#pragma once
// How the game names its controls to the player, in one place for the help, the settings
// window's Controls page and the main menu's rebinding: keys, mouse and pad buttons, sticks and
// triggers, the touch layout's controls, and what each named input does.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"

namespace us {

// Whose controls a list names: the keyboard and mouse's, the pad's or the touch layout's.
enum class ControlsView { Keys, Pad, Touch };

// A button's keys, or one direction's of an axis. `Keys` on an axis is the whole axis.
enum class BindingPart { Keys, Positive, Negative };

class ControlNames {
public:
    static bool IsPad(KeyCode key);
    // How a key reads: "Left mouse", "Pad A", "D-pad up", "]", else its name; "-" for none.
    static std::string DisplayName(KeyCode key);
    // A stick's direction (`sign` above 0 right or up, below 0 left or down, 0 the whole stick)
    // or a trigger, as the player finds it on the pad.
    static std::string PadAxisName(GamepadAxis axis, int sign);
    // What an input (or one direction of an axis) does, in the player's words: "Kick",
    // "Forward"; else the input's name.
    static std::string ActionTitle(std::string_view input, BindingPart part);
    // The touch layout's way to do it ("KICK", "Double tap the stick"), or empty when it has
    // none. The buttons read as their labels on the screen.
    static std::string TouchControl(std::string_view input, BindingPart part);
    // The labels of the touch layout's buttons, by the input each one works.
    static const char* TouchButtonLabel(std::string_view input);

    // Every name on an input (or on one direction of an axis) in `view`: its keys and mouse
    // buttons, or its pad buttons, sticks and triggers, or its touch control. Empty when
    // nothing of that device is on it.
    static std::vector<std::string> Names(const InputBindings& b, std::string_view input, BindingPart part,
                                          ControlsView view);

    // One line of a read-only list of the bindings: what an input (or one direction of an
    // axis) does, its keys and mouse, its pad and its touch control ("-" for none).
    struct Line {
        std::string action, keys, pad, touch;
    };
    static std::vector<Line> Lines(const InputBindings& b);

    // The pad's controls once it was the device used last; otherwise the touch layout's while
    // it is on screen (a desktop mouse plays a finger then), else the keys and mouse's. Touches
    // without the touch controls only work panels, so they leave the keys' view.
    static ControlsView ViewFor(InputDevice last, bool touchControlsShown);
};

}  // namespace us
