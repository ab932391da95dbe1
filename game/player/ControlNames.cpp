/*
 * Turns input bindings into the words the player reads. Lines walks the buttons and then the axes,
 * asks Names once per ControlsView for each, and joins every answer into one column. Keyboard,
 * mouse and pad names are worked out from the bindings passed in, while action titles and touch
 * texts come from fixed tables searched with the strings Key builds. The bindings are only read,
 * and the tables are built on first use and then kept.
 */
#include "game/player/ControlNames.h"

#include <algorithm>
#include <map>

namespace us {

namespace {

// The sign, with the space before it, has to match the tables' own keys exactly: "Aim" with
// Positive gives "Aim +", with Keys plain "Aim".
std::string Key(std::string_view input, BindingPart part) {
    return std::string(input) + (part == BindingPart::Positive   ? " +"
                                 : part == BindingPart::Negative ? " -"
                                                                 : "");
}

// An empty list becomes "-", so a column of Lines is never blank.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "-" : out;
}

// Keeps the order of first appearance, so a key bound to both directions of an axis shows once
// when the whole axis is named.
void AddOnce(std::vector<std::string>& out, const std::string& name) {
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
}

bool LeftStick(const AxisBinding& a) {
    return a.pad && (*a.pad == GamepadAxis::LeftX || *a.pad == GamepadAxis::LeftY);
}

}  // namespace

// Compares enum values, so it needs JoystickButton0 to 14 to stay in one unbroken run. Those 15
// values are also the valid indexes of kPad in DisplayName.
bool ControlNames::IsPad(KeyCode key) {
    return key >= KeyCode::JoystickButton0 && key <= KeyCode::JoystickButton14;
}

std::string ControlNames::DisplayName(KeyCode key) {
    // Indexed by distance from JoystickButton0, so the order matters: JoystickButton3 is entry 3,
    // "Pad Y".
    static const char* kPad[] = {"Pad A",
                                 "Pad B",
                                 "Pad X",
                                 "Pad Y",
                                 "Pad Back",
                                 "Pad Guide",
                                 "Pad Start",
                                 "Left stick press",
                                 "Right stick press",
                                 "Pad LB",
                                 "Pad RB",
                                 "D-pad up",
                                 "D-pad down",
                                 "D-pad left",
                                 "D-pad right"};
    if (IsPad(key)) return kPad[int(key) - int(KeyCode::JoystickButton0)];
    // Alpha7 lies 7 past Alpha0, and '0' + 7 is the character '7'; the digits must stay
    // consecutive in KeyCode.
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return std::string(1, char('0' + (int(key) - int(KeyCode::Alpha0))));
    // The keycap's own mark; the minus and the comma keep their names, as they would read as
    // the lists' own marks.
    switch (key) {
        case KeyCode::None:
            return "-";
        case KeyCode::Mouse0:
            return "Left mouse";
        case KeyCode::Mouse1:
            return "Right mouse";
        case KeyCode::Mouse2:
            return "Middle mouse";
        case KeyCode::LeftBracket:
            return "[";
        case KeyCode::RightBracket:
            return "]";
        case KeyCode::Equals:
            return "=";
        case KeyCode::Semicolon:
            return ";";
        case KeyCode::Quote:
            return "'";
        case KeyCode::Slash:
            return "/";
        case KeyCode::Backslash:
            return "\\";
        case KeyCode::BackQuote:
            return "`";
        default:
            return std::string(KeyName(key));
    }
}

// Only the left stick's axes heed `sign`; the right stick and the triggers read the same for every
// value.
std::string ControlNames::PadAxisName(GamepadAxis axis, int sign) {
    switch (axis) {
        case GamepadAxis::LeftX:
            return sign > 0 ? "Left stick right" : sign < 0 ? "Left stick left" : "Left stick";
        case GamepadAxis::LeftY:
            return sign > 0 ? "Left stick up" : sign < 0 ? "Left stick down" : "Left stick";
        case GamepadAxis::RightX:
        case GamepadAxis::RightY:
            return "Right stick";
        case GamepadAxis::TriggerLeft:
            return "Left trigger";
        case GamepadAxis::TriggerRight:
            return "Right trigger";
        case GamepadAxis::Count:
            break;
    }
    return "-";
}

// An input missing from the table comes back as its lookup key, sign included: "Aim" with Negative
// reads "Aim -", and "Horizontal" with Keys stays "Horizontal".
std::string ControlNames::ActionTitle(std::string_view input, BindingPart part) {
    static const std::map<std::string, std::string, std::less<>> kTitles = {
        {"Fire1", "Fire"},
        {"Fire3", "Grenade"},
        {"Melee", "Kick"},
        {"Sprint", "Sprint"},
        {"Weapon", "Switch weapon"},
        {"Perks", "Perks"},
        {"Reload", "Reload"},
        {"FireRate", "Fire rate"},
        {"Camera", "Switch the camera"},
        {"Horizontal +", "Right"},
        {"Horizontal -", "Left"},
        {"Vertical +", "Forward"},
        {"Vertical -", "Back"},
        {"Aim +", "Aim"},
        {"Mouse ScrollWheel +", "Scroll up"},
        {"Mouse ScrollWheel -", "Scroll down"},
        {"Mouse X", "Look across"},
        {"Mouse Y", "Look up and down"}};
    const std::string title = Key(input, part);
    auto it = kTitles.find(title);
    return it != kTitles.end() ? it->second : title;
}

// An unknown input gives an empty string, not null, so TouchControl can build a std::string from
// any answer. The pointers are to literals and stay valid.
const char* ControlNames::TouchButtonLabel(std::string_view input) {
    static const std::map<std::string, const char*, std::less<>> kLabels = {
        {"Fire1", "FIRE"}, {"Aim", "AIM"},       {"Fire3", "GRENADE"},
        {"Melee", "KICK"}, {"Weapon", "WEAPON"}, {"Sprint", "SPRINT"}, {"Reload", "RELOAD"}};
    auto it = kLabels.find(input);
    return it != kLabels.end() ? it->second : "";
}

std::string ControlNames::TouchControl(std::string_view input, BindingPart part) {
    // As ZPlayerInput reads the touches: the stick on one side, the look pad on the other, the
    // strip between them, their gestures, the sprint zone and the buttons.
    static const std::map<std::string, std::string, std::less<>> kControls = [] {
        // The button names are taken from TouchButtonLabel, so a changed label changes these texts
        // with it.
        const std::string fire = TouchButtonLabel("Fire1"), aim = TouchButtonLabel("Aim");
        return std::map<std::string, std::string, std::less<>>{
            {"Fire1", fire},
            {"Fire3", TouchButtonLabel("Fire3")},
            {"Melee", TouchButtonLabel("Melee")},
            {"Sprint", "Stick into " + std::string(TouchButtonLabel("Sprint"))},
            {"Weapon", std::string(TouchButtonLabel("Weapon")) + ", flick the stick down"},
            {"Perks", "Tap the ring"},
            {"Reload", TouchButtonLabel("Reload")},
            {"FireRate", "Double tap the stick"},
            {"Horizontal", "Stick"},
            {"Horizontal +", "Stick right"},
            {"Horizontal -", "Stick left"},
            {"Vertical", "Stick"},
            {"Vertical +", "Stick up"},
            {"Vertical -", "Stick down"},
            {"Aim", aim + ", double tap the look pad"},
            {"Aim +", aim + ", double tap the look pad"},
            {"Mouse ScrollWheel", "Drag the middle, stick held"},
            {"Mouse ScrollWheel +", "Drag the middle up, stick held"},
            {"Mouse ScrollWheel -", "Drag the middle down, stick held"},
            {"Mouse X", "Look pad"},
            {"Mouse Y", "Look pad"}};
    }();
    // A direction without its own entry has no touch control, even where the whole axis has one:
    // "Mouse X" finds "Look pad", "Mouse X +" finds nothing.
    auto it = kControls.find(part == BindingPart::Keys ? std::string(input) : Key(input, part));
    return it != kControls.end() ? it->second : "";
}

// Buttons are searched before axes, so a name used by both answers as the button. For a button,
// `part` matters only in the touch view.
std::vector<std::string> ControlNames::Names(const InputBindings& b, std::string_view input, BindingPart part,
                                             ControlsView view) {
    std::vector<std::string> out;
    // Touch texts don't depend on the bindings, so rebinding a key leaves them unchanged.
    if (view == ControlsView::Touch) {
        if (std::string t = TouchControl(input, part); !t.empty()) out.push_back(t);
        return out;
    }
    const bool pad = view == ControlsView::Pad;
    // One filter serves both device views: a key is kept when being a pad button agrees with the
    // view asked for. Mouse buttons therefore fall under the Keys view.
    auto keys = [&](const std::vector<KeyCode>& with) {
        for (KeyCode k : with)
            if (IsPad(k) == pad) AddOnce(out, DisplayName(k));
    };
    if (const ButtonBinding* bb = b.FindButton(input)) {
        keys(bb->keys);
        if (pad && bb->padAxis) AddOnce(out, PadAxisName(*bb->padAxis, 0));
        return out;
    }
    const AxisBinding* a = b.FindAxis(input);
    if (!a) return out;
    // Each test rules out only the opposite direction, so BindingPart::Keys passes both and
    // collects the positive keys, then the negative ones.
    if (part != BindingPart::Negative) keys(a->positive);
    if (part != BindingPart::Positive) keys(a->negative);
    if (!pad) {
        if (a->mouse == MouseAxis::ScrollWheel) AddOnce(out, "Mouse wheel");
        // The pointer's axes give no direction of their own: the mouse is on the whole axis.
        if ((a->mouse == MouseAxis::X || a->mouse == MouseAxis::Y) && part == BindingPart::Keys)
            AddOnce(out, "Mouse");
    } else if (a->pad) {
        // An inverted axis swaps the stick's directions. Positive without invert gives 1; Positive
        // with invert compares true with true and gives -1, so on LeftY it reads "Left stick
        // down".
        const int sign = part == BindingPart::Keys                      ? 0
                         : (part == BindingPart::Positive) != a->invert ? 1
                                                                        : -1;
        AddOnce(out, PadAxisName(*a->pad, LeftStick(*a) ? sign : 0));
    }
    return out;
}

// The keys decide how many lines an axis gets: one for each direction that has any, and each line
// then also shows the pad and touch names of that direction.
std::vector<ControlNames::Line> ControlNames::Lines(const InputBindings& b) {
    std::vector<Line> out;
    auto line = [&](const std::string& input, BindingPart part) {
        out.push_back({ActionTitle(input, part), Joined(Names(b, input, part, ControlsView::Keys)),
                       Joined(Names(b, input, part, ControlsView::Pad)),
                       Joined(Names(b, input, part, ControlsView::Touch))});
    };
    for (const ButtonBinding& bb : b.buttons())
        line(bb.name, BindingPart::Keys);
    for (const AxisBinding& a : b.axes()) {
        if (!a.positive.empty()) line(a.name, BindingPart::Positive);
        if (!a.negative.empty()) line(a.name, BindingPart::Negative);
        // An axis no key drives, the look: the mouse and its stick.
        if (a.positive.empty() && a.negative.empty() && (a.mouse != MouseAxis::None || a.pad))
            line(a.name, BindingPart::Keys);
    }
    return out;
}

// The pad is tested first, so it wins even while the touch controls are on screen.
ControlsView ControlNames::ViewFor(InputDevice last, bool touchControlsShown) {
    if (last == InputDevice::Gamepad) return ControlsView::Pad;
    return touchControlsShown ? ControlsView::Touch : ControlsView::Keys;
}

}  // namespace us
