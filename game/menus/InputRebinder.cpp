#include "game/menus/InputRebinder.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "game/level/GameEvents.h"

namespace us {
namespace {

bool IsPad(KeyCode k) {
    return k >= KeyCode::JoystickButton0 && k <= KeyCode::JoystickButton14;
}

std::vector<KeyCode>* KeysOf(InputBindings& b, const InputRebinder::Slot& s, AxisBinding& axis, ButtonBinding& button,
                             bool& isAxis) {
    if (const AxisBinding* a = b.FindAxis(s.input)) {
        axis = *a;
        isAxis = true;
        return s.part == InputRebinder::Part::Negative ? &axis.negative : &axis.positive;
    }
    if (const ButtonBinding* bb = b.FindButton(s.input)) {
        button = *bb;
        isAxis = false;
        return &button.keys;
    }
    return nullptr;
}

const std::vector<KeyCode>* KeysOf(const InputBindings& b, const InputRebinder::Slot& s) {
    if (const AxisBinding* a = b.FindAxis(s.input))
        return s.part == InputRebinder::Part::Negative ? &a->negative : &a->positive;
    if (const ButtonBinding* bb = b.FindButton(s.input)) return &bb->keys;
    return nullptr;
}

InputBindings Current() {
    InputSystem* in = InputSystem::Current();
    return in ? in->bindings() : InputBindings::Defaults();
}

}  // namespace

std::vector<InputRebinder::Slot> InputRebinder::SlotsFor(const InputBindings& b) {
    std::vector<Slot> out;
    for (const ButtonBinding& bb : b.buttons()) {
        out.push_back({bb.name, Part::Keys, false, {}, {}});
        out.push_back({bb.name, Part::Keys, true, {}, {}});
    }
    for (const AxisBinding& a : b.axes()) {
        if (!a.positive.empty()) out.push_back({a.name, Part::Positive, false, {}, {}});
        if (!a.negative.empty()) out.push_back({a.name, Part::Negative, false, {}, {}});
    }
    return out;
}

KeyCode InputRebinder::KeyOf(const InputBindings& b, const Slot& s) {
    const std::vector<KeyCode>* keys = KeysOf(b, s);
    if (!keys) return KeyCode::None;
    for (KeyCode k : *keys)
        if (IsPad(k) == s.pad) return k;
    return KeyCode::None;
}

void InputRebinder::Bind(InputBindings& b, const Slot& s, KeyCode key) {
    AxisBinding axis;
    ButtonBinding button;
    bool isAxis = false;
    std::vector<KeyCode>* keys = KeysOf(b, s, axis, button, isAxis);
    if (!keys) return;
    auto it = std::find_if(keys->begin(), keys->end(), [&](KeyCode k) { return IsPad(k) == s.pad; });
    if (it != keys->end())
        *it = key;
    else
        keys->insert(keys->begin(), key);
    if (isAxis)
        b.SetAxis(axis);
    else
        b.SetButton(button);
}

std::vector<std::string> InputRebinder::Conflicts(const InputBindings& b, const std::string& input, KeyCode key) {
    std::vector<std::string> out;
    if (key == KeyCode::None) return out;
    // Named as their rows are titled (Kick, Left), not by their inputs' names.
    auto add = [&](const std::string& name, Part part) {
        Slot row;
        row.input = name;
        row.part = part;
        std::string title = ActionTitle(row);
        if (name != input && std::find(out.begin(), out.end(), title) == out.end()) out.push_back(title);
    };
    auto has = [key](const std::vector<KeyCode>& keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    for (const ButtonBinding& bb : b.buttons())
        if (has(bb.keys)) add(bb.name, Part::Keys);
    for (const AxisBinding& a : b.axes()) {
        if (has(a.positive)) add(a.name, Part::Positive);
        if (has(a.negative)) add(a.name, Part::Negative);
    }
    return out;
}

std::string InputRebinder::DisplayName(KeyCode key) {
    static const char* kPad[] = {"Pad A",  "Pad B",      "Pad X",     "Pad Y",      "Pad Back",
                                 "Pad Guide", "Pad Start", "Left stick", "Right stick", "Pad LB",
                                 "Pad RB", "D-pad up",   "D-pad down", "D-pad left", "D-pad right"};
    if (IsPad(key)) return kPad[int(key) - int(KeyCode::JoystickButton0)];
    switch (key) {
        case KeyCode::None:
            return "-";
        case KeyCode::Mouse0:
            return "Left mouse";
        case KeyCode::Mouse1:
            return "Right mouse";
        case KeyCode::Mouse2:
            return "Middle mouse";
        default:
            return std::string(KeyName(key));
    }
}

std::string InputRebinder::ActionTitle(const Slot& s) {
    std::string title = s.input + (s.part == Part::Positive ? " +" : s.part == Part::Negative ? " -" : "");
    static const std::map<std::string, std::string> kTitles = {{"Fire1", "Fire"},
                                                               {"Fire3", "Grenade"},
                                                               {"Melee", "Kick"},
                                                               {"Sprint", "Sprint"},
                                                               {"Weapon", "Switch weapon"},
                                                               {"Perks", "Perks"},
                                                               {"Reload", "Reload"},
                                                               {"FireRate", "Fire rate"},
                                                               {"Horizontal +", "Right"},
                                                               {"Horizontal -", "Left"},
                                                               {"Vertical +", "Forward"},
                                                               {"Vertical -", "Back"},
                                                               {"Aim +", "Aim"},
                                                               {"Mouse ScrollWheel +", "Scroll up"},
                                                               {"Mouse ScrollWheel -", "Scroll down"},
                                                               {"Mouse X", "Look across"},
                                                               {"Mouse Y", "Look up and down"}};
    auto it = kTitles.find(title);
    return it != kTitles.end() ? it->second : title;
}

namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "-" : out;
}

// A stick's direction or a trigger as the player finds it on the pad; `sign` picks the
// direction of a stick axis (0 for the whole axis).
std::string PadAxisName(GamepadAxis axis, int sign) {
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

void Split(const std::vector<KeyCode>& keys, std::vector<std::string>& own, std::vector<std::string>& pad) {
    for (KeyCode k : keys)
        (IsPad(k) ? pad : own).push_back(InputRebinder::DisplayName(k));
}

}  // namespace

std::vector<InputRebinder::Line> InputRebinder::Lines(const InputBindings& b) {
    std::vector<Line> out;
    for (const ButtonBinding& bb : b.buttons()) {
        std::vector<std::string> keys, pad;
        Split(bb.keys, keys, pad);
        if (bb.padAxis) pad.push_back(PadAxisName(*bb.padAxis, 0));
        out.push_back({ActionTitle({bb.name, Part::Keys, false, {}, {}}), Joined(keys), Joined(pad)});
    }
    for (const AxisBinding& a : b.axes()) {
        const bool stick = a.pad && (*a.pad == GamepadAxis::LeftX || *a.pad == GamepadAxis::LeftY);
        for (Part part : {Part::Positive, Part::Negative}) {
            const std::vector<KeyCode>& with = part == Part::Positive ? a.positive : a.negative;
            if (with.empty()) continue;
            std::vector<std::string> keys, pad;
            Split(with, keys, pad);
            if (a.mouse == MouseAxis::ScrollWheel) keys.push_back("Mouse wheel");
            if (a.pad) {
                const int sign = (part == Part::Positive) != a.invert ? 1 : -1;
                pad.push_back(PadAxisName(*a.pad, stick ? sign : 0));
            }
            out.push_back({ActionTitle({a.name, part, false, {}, {}}), Joined(keys), Joined(pad)});
        }
        // An axis no key drives, the look: the mouse and its stick.
        if (a.positive.empty() && a.negative.empty() && (a.mouse != MouseAxis::None || a.pad)) {
            out.push_back({ActionTitle({a.name, Part::Keys, false, {}, {}}),
                           a.mouse == MouseAxis::None          ? "-"
                           : a.mouse == MouseAxis::ScrollWheel ? "Mouse wheel"
                                                               : "Mouse",
                           a.pad ? PadAxisName(*a.pad, 0) : "-"});
        }
    }
    return out;
}

void InputRebinder::Start() {
    Refresh();
}

void InputRebinder::Refresh() {
    InputBindings b = Current();
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        KeyCode k = KeyOf(b, s);
        if (s.label) s.label->text = int(i) == capturing_ ? "..." : DisplayName(k);
        if (s.conflict) {
            std::vector<std::string> with = Conflicts(b, s.input, k);
            std::string text;
            for (const std::string& w : with)
                text += (text.empty() ? "also " : ", ") + w;
            s.conflict->text = text;
        }
    }
    if (prompt) {
        if (capturing_ < 0) {
            prompt->text = "";
        } else {
            const Slot& s = slots[size_t(capturing_)];
            prompt->text = std::string(s.pad ? "Press a gamepad button for " : "Press a key or mouse button for ") +
                           ActionTitle(s) + " (Esc to cancel)";
        }
    }
}

void InputRebinder::Capture(int index) {
    if (index < 0 || size_t(index) >= slots.size()) return;
    capturing_ = index;
    // The press that chose the slot must not be taken as its new key.
    waitFrames_ = 1;
    Refresh();
}

void InputRebinder::Update() {
    if (capturing_ < 0) return;
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        capturing_ = -1;
        Refresh();
        return;
    }
    const Slot& s = slots[size_t(capturing_)];
    for (int i = 1; i < kKeyCodeCount; ++i) {
        KeyCode k = static_cast<KeyCode>(i);
        if (k == KeyCode::Escape || IsPad(k) != s.pad || !Input::GetKeyDown(k)) continue;
        InputBindings b = Current();
        Bind(b, s, k);
        capturing_ = -1;
        Apply(std::move(b), s.input, k);
        return;
    }
}

void InputRebinder::ResetToDefaults() {
    capturing_ = -1;
    Apply(InputBindings::Defaults(), "", KeyCode::None);
}

void InputRebinder::Apply(InputBindings b, const std::string& input, KeyCode key) {
    if (!InputSystem::configFolder.empty()) {
        std::filesystem::path file = std::filesystem::path(InputSystem::configFolder) / "input-bindings.json";
        std::string why;
        if (!Files::WriteAside(file.string(), b.ToJson(), &why))
            Log::Error("The bindings could not be written to " + file.string() + ": " + why);
    }
    if (InputSystem* in = InputSystem::Current()) in->SetBindings(std::move(b));
    GameEvents::Emit("rebind", {{"input", input.empty() ? "defaults" : input}, {"key", std::string(KeyName(key))}});
    Refresh();
}

}  // namespace us
