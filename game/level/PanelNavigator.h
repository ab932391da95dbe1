#pragma once
// Keyboard and gamepad use of a modal panel's controls, beside the pointer: Tab, Shift+Tab,
// the up and down arrows, the pad's d-pad or its left stick move the focus from row to row;
// left and right move a slider by a twentieth of its range (or the focus, along a row of
// buttons); Enter, Space or the pad's A flip a toggle or press a button, and that press is
// the panel's alone. A frame under the focused row shows where the focus is. Back is the
// panel's UIPanel's.
#include <vector>

#include "engine/core/Core.h"

namespace us {

class RectTransform;
class Selectable;
class Transform;

class PanelNavigator : public Component {
public:
    static constexpr int kSliderSteps = 20;

    struct Item {
        Ref<Selectable> control;
        Ref<RectTransform> row;  // what the frame covers: a sibling of `focusFrame`
    };
    std::vector<Item> items;
    Ref<RectTransform> focusFrame;
    // The items lie side by side: left and right step through them.
    bool sideways = false;

    // The focus frame for rows under `rows`; made before the rows, it is drawn under them.
    static RectTransform* MakeFrame(Transform* rows);
    // Navigation of `items` (siblings of `frame`) on `panel`.
    static PanelNavigator* Attach(GameObject& panel, RectTransform* frame, const std::vector<Selectable*>& items,
                                  bool sideways);

    // -1 while there is nothing to focus.
    int focused() const { return focused_; }
    Selectable* FocusedControl() const;
    // Focus on item `index` (wrapping), skipping controls that cannot be used.
    void Focus(int index);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Step(int direction);
    void Adjust(int direction);
    void Activate();
    void PlaceFrame();

    int focused_ = -1;
    // The press that showed the panel is not taken by it as well.
    int enabledFrame_ = -1;
    int stickHeld_ = 0;  // the left stick's direction last frame: -1 up, 1 down
};

}  // namespace us
