#pragma once
// The desktop mapping of the named axes and buttons onto keys, mouse and gamepad. Defaults
// are built in; the player's copy lives in a JSON file that is written on first run and
// read on every start (a broken file is logged and the defaults are used; a value out of
// place is logged and only it keeps its default).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace us {

enum class MouseAxis { None, X, Y, ScrollWheel };

struct AxisBinding {
    std::string name;
    std::vector<KeyCode> positive, negative;
    MouseAxis mouse = MouseAxis::None;
    std::optional<GamepadAxis> pad;
    bool invert = false;
    // Keys move the smoothed value towards its target at `sensitivity` units per second and
    // back to 0 at `gravity`; mouse values are scaled by `sensitivity` (per pixel or click).
    float sensitivity = 3;
    float gravity = 3;
    // Pad values are scaled by this (per frame for the look axes).
    float padSensitivity = 1;
    // Pad values with a magnitude below this read 0.
    float dead = 0.19f;
    // A key reversing direction starts from 0 instead of sliding through it.
    bool snap = true;
};

struct ButtonBinding {
    std::string name;
    std::vector<KeyCode> keys;  // keys, mouse buttons and pad buttons
    // A pad axis (a trigger) beyond `threshold` also holds the button.
    std::optional<GamepadAxis> padAxis;
    float threshold = 0.5f;
};

class InputBindings {
public:
    // The built-in desktop mapping of the game's axes and buttons.
    static InputBindings Defaults();

    // Reads `path`; when it does not exist, writes the defaults there first. A file that
    // cannot be parsed is logged and the defaults are used (the file is left alone); each
    // refused value is logged.
    static InputBindings LoadOrCreate(const std::string& path);
    // Parses the JSON text; nullopt with `error` set when it is not a bindings file at all
    // (not JSON, or without its "axes" and "buttons" lists). A value the bindings cannot use
    // (an unknown key, a number out of range, an entry without a name) is refused alone: the
    // built-in binding's value takes its place, an unknown key is left out of its list, and
    // `refused` gets a line saying where and why.
    static std::optional<InputBindings> Parse(std::string_view json, std::string* error,
                                              std::vector<std::string>* refused = nullptr);
    std::string ToJson() const;

    const AxisBinding* FindAxis(std::string_view name) const;
    const ButtonBinding* FindButton(std::string_view name) const;
    void SetAxis(AxisBinding axis);
    void SetButton(ButtonBinding button);

    const std::vector<AxisBinding>& axes() const { return axes_; }
    const std::vector<ButtonBinding>& buttons() const { return buttons_; }

private:
    std::vector<AxisBinding> axes_;
    std::vector<ButtonBinding> buttons_;
};

}  // namespace us
