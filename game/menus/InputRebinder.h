#pragma once
// The Controls panel's rule: every named input has a keyboard or mouse key and a gamepad
// button the player can change. Pressing a slot waits for the next key or button of that
// kind (Esc gives up), a key that another input also uses is shown as a conflict, and the
// bindings are written to the config folder's input-bindings.json at each change.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/InputBindings.h"
#include "game/player/ControlNames.h"

namespace us {

class Text;

class InputRebinder : public Component {
public:
    using Part = BindingPart;
    struct Slot {
        std::string input;  // "Fire1", "Horizontal"
        Part part = Part::Keys;
        bool pad = false;   // a gamepad button rather than a key or mouse button
        Ref<Text> label;    // the key's name
        Ref<Text> conflict; // what else uses it
    };
    std::vector<Slot> slots;
    // Says what the panel waits for, or is empty.
    Ref<Text> prompt;

    // The slots of every named input the bindings have: keys and pad buttons of the buttons,
    // and the keys of each direction of the axes that keys move.
    static std::vector<Slot> SlotsFor(const InputBindings& b);
    // The key a slot holds now; None when it holds none.
    static KeyCode KeyOf(const InputBindings& b, const Slot& s);
    // Replaces the slot's key in `b`.
    static void Bind(InputBindings& b, const Slot& s, KeyCode key);
    // The other inputs that use `key`.
    static std::vector<std::string> Conflicts(const InputBindings& b, const std::string& input, KeyCode key);

    // What a slot's input does, as the help and the Controls page title it: "Kick", "Forward".
    static std::string ActionTitle(const Slot& s) { return ControlNames::ActionTitle(s.input, s.part); }

    void Start() override;
    void Update() override;
    // Waits for the next key or button for slot `index`.
    void Capture(int index);
    bool capturing() const { return capturing_ >= 0; }
    void ResetToDefaults();
    // The labels and conflicts as the bindings are now.
    void Refresh();

private:
    void Apply(InputBindings b, const std::string& input, KeyCode key);
    int capturing_ = -1;
    int waitFrames_ = 0;
};

}  // namespace us
