#pragma once
// Keyboard and gamepad use of a panel's controls beside the pointer, the same in the menus
// and in a level: Tab, Shift+Tab, the up and down arrows, the d-pad or the left stick move
// the focus (repeating while held); left and right move a slider by a twentieth of its range,
// or else the focus; Enter, Space or the pad's A work the focused control, and that press is
// its alone. Esc or the pad's B call `onBack` (a modal UIPanel on top takes them first). A
// frame shows where the focus is.
//
// The controls are the listed `items`, or, with none listed, every control shown under the
// scope: the first shown of `layers`, or the navigator's own object. A navigator on a UIPanel
// works only while that panel is the modal one on top; one outside any panel (a menu) stands
// aside while a modal panel of another owner (an advert, a form) is on top.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace us {

class RectTransform;
class Selectable;
class Transform;
class UIPanel;

class FocusNavigator : public Component {
public:
    static constexpr int kSliderSteps = 20;

    struct Item {
        Ref<Selectable> control;
        Ref<RectTransform> row;  // what the frame covers: a sibling of `frame`
    };
    std::vector<Item> items;
    std::vector<Ref<GameObject>> layers;
    // Around the focused control (its parent filling the canvas) or, for listed items, over
    // the focused row.
    Ref<RectTransform> frame;
    std::function<void()> onBack;
    // While true the keys are someone else's (a control waiting for a key to bind).
    std::function<bool()> busy;
    // The focus shows from the start (a panel a key or the pad opened), or only once a key is
    // pressed (a menu the pointer works first), hidden again by a pointer press.
    bool showAtOnce = false;
    // Seconds before a held direction repeats, and between repeats.
    float repeatDelay = 0.4f, repeatRate = 0.12f;

    // The focus frame for rows under `rows`; made before the rows, it is drawn under them.
    static RectTransform* MakeFrame(Transform* rows);
    // Navigation of `controls` (siblings of `frame`) on `panel`, shown from the start.
    static FocusNavigator* Attach(GameObject& panel, RectTransform* frame,
                                  const std::vector<Selectable*>& controls);

    // The controls the focus can reach now, in order.
    std::vector<Selectable*> Reachable() const;
    Selectable* focused() const;
    // The focused control's place in `items`, or -1.
    int focusedIndex() const;
    bool focusShown() const { return shown_; }
    void Focus(Selectable* s);
    void Move(int step);
    void Activate();

    void OnEnable() override;
    void Update() override;

private:
    GameObject* Scope() const;
    // Whether the keys and the pad are this navigator's now.
    bool Acts() const;
    void Adjust(int direction);
    void PlaceFrame();

    Ref<Selectable> focused_;
    Ref<GameObject> scope_;
    bool shown_ = false;
    // The press that showed the panel is not taken by it as well.
    int enabledFrame_ = -1;
    int held_ = 0;  // the direction held: -1 up, 1 down, 0 none
    float heldFor_ = 0, nextRepeat_ = 0;
};

}  // namespace us
