/*
 * Lets the player change input bindings one slot at a time and keeps the panel's labels in step.
 * Capture marks a slot as waiting, Update polls for a press of the slot's kind, Bind puts it into
 * a copy of the current bindings, and Apply saves that copy, makes it live and announces it.
 * `capturing_` joins these steps: it is -1 when idle and otherwise an index into `slots`, so
 * `slots` must not shrink while a capture is pending.
 */
#include "game/menus/InputRebinder.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "game/level/GameEvents.h"

namespace us {
namespace {

// Copies the named binding into the caller's `axis` or `button` and returns the key list inside
// that copy, so edits reach `b` only once the caller sets the binding back. The pointer is good
// for as long as the caller's variable. A name held by both kinds resolves to the axis, and an
// unknown name gives null.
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
    // Without an input system the defaults stand in, so the panel still has keys to show.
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
        if (ControlNames::IsPad(k) == s.pad) return k;
    return KeyCode::None;
}

void InputRebinder::Bind(InputBindings& b, const Slot& s, KeyCode key) {
    AxisBinding axis;
    ButtonBinding button;
    bool isAxis = false;
    std::vector<KeyCode>* keys = KeysOf(b, s, axis, button, isAxis);
    if (!keys) return;
    // Only the first key of the slot's kind gives way: in a list of one keyboard key and one pad
    // button, changing the keyboard slot keeps the button. With none of that kind, the new key
    // goes in at the front.
    auto it = std::find_if(keys->begin(), keys->end(), [&](KeyCode k) { return ControlNames::IsPad(k) == s.pad; });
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
        std::string title = ControlNames::ActionTitle(name, part);
        // The input's own uses are left out, including the other direction of the same axis, and
        // inputs that share a title are listed once.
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

void InputRebinder::Start() {
    Refresh();
}

void InputRebinder::Refresh() {
    InputBindings b = Current();
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        KeyCode k = KeyOf(b, s);
        if (s.label) s.label->text = int(i) == capturing_ ? "..." : ControlNames::DisplayName(k);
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
    // Codes are tried in ascending order, so of two keys pressed in the same frame the lower code
    // wins. A press of the other device kind is passed over and the capture goes on waiting.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        KeyCode k = static_cast<KeyCode>(i);
        if (k == KeyCode::Escape || ControlNames::IsPad(k) != s.pad || !Input::GetKeyDown(k)) continue;
        InputBindings b = Current();
        Bind(b, s, k);
        // Cleared before Apply, whose Refresh would otherwise still show "..." and the prompt.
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
    // The file is written before `b` is moved into the input system. A failed write is only
    // logged, and the new bindings still take effect for this session; an empty config folder
    // means no file is written.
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
