#pragma once
// Keyboard and gamepad use of a panel's controls, beside the pointer: Tab, Shift+Tab, the
// up and down arrows or the pad's d-pad move the focus from row to row; left and right move
// a slider by a twentieth of its range; Enter, Space or the pad's A flip a toggle or press a
// button; the pad's B calls `onBack`. A frame under the focused row shows where the focus is.
// While a navigator is on screen its keys and buttons are the panel's, not the player's: the
// rig's input gives gameplay none of the engine's keys, buttons or axes (Captures).
#include <functional>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class RectTransform;
class Selectable;

class PanelNavigator : public Component {
public:
    static constexpr int kSliderSteps = 20;

    struct Item {
        Ref<Selectable> control;
        Ref<RectTransform> row;  // what the frame covers: a sibling of `focusFrame`
    };
    std::vector<Item> items;
    Ref<RectTransform> focusFrame;
    std::function<void()> onBack;

    // -1 while there is nothing to focus.
    int focused() const { return focused_; }
    Selectable* FocusedControl() const;
    // Focus on item `index` (wrapping), skipping controls that cannot be used.
    void Focus(int index);

    // Whether a navigator is on screen, or left it this frame or the last: the press that
    // closes a panel is not also taken by the game under it.
    static bool Captures();
    static void ResetStatics() { lastOnScreenFrame_ = kNever; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Step(int direction);
    void Adjust(int direction);
    void Activate();
    void PlaceFrame();

    void NoteOnScreen();

    int focused_ = -1;
    // The press that showed the panel is not taken by it as well.
    int enabledFrame_ = -1;
    static constexpr int kNever = -1000;
    static int lastOnScreenFrame_;
};

}  // namespace us
