#pragma once
// Keyboard and gamepad control of a menu: Tab, the arrows, the d-pad or the left stick move
// a visible focus over the controls of the topmost open panel (scrolling it into sight),
// Enter, Space or A works the control, Esc or B goes back. A pointer press hides the focus
// until the next key.
#include <functional>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class RectTransform;
class Selectable;

class MenuNavigator : public Component {
public:
    // Panels in order of precedence (dialogs first, the main panel last): the first one open
    // is where the focus moves.
    std::vector<Ref<GameObject>> layers;
    // What Esc or B does (close the dialog, back to the main panel, ask to quit).
    std::function<void()> onBack;
    // While true the keys are someone else's (a control waiting for a key to bind).
    std::function<bool()> busy;
    // The frame drawn around the focused control; its parent must fill the canvas.
    Ref<RectTransform> frame;
    // Seconds between steps while the stick or an arrow is held.
    float repeatDelay = 0.4f, repeatRate = 0.12f;

    // The controls the focus can reach now, in order.
    std::vector<Selectable*> Reachable() const;
    Selectable* focused() const { return focused_.get(); }
    bool focusShown() const { return shown_; }
    void Focus(Selectable* s);
    void Move(int step);
    void Activate();

    void Update() override;

private:
    GameObject* Scope() const;
    // Whether a modal panel that is none of this menu's is on top.
    bool Covered() const;
    void PlaceFrame();
    Ref<Selectable> focused_;
    Ref<GameObject> scope_;
    bool shown_ = false;
    int held_ = 0;  // the direction held: -1 up, 1 down, 0 none
    float heldFor_ = 0, nextRepeat_ = 0;
};

}  // namespace us
