#pragma once
// Keyboard and gamepad use of a panel's controls, beside the pointer: Tab, Shift+Tab, the
// up and down arrows or the pad's d-pad move the focus from row to row; left and right move
// a slider by a twentieth of its range; Enter, Space or the pad's A flip a toggle or press a
// button; the pad's B calls `onBack`. A frame under the focused row shows where the focus is.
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

    void OnEnable() override;
    void Update() override;

private:
    void Step(int direction);
    void Adjust(int direction);
    void Activate();
    void PlaceFrame();

    int focused_ = -1;
};

}  // namespace us
