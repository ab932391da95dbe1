#pragma once
// A panel that owns the player's input while it is on screen. A modal panel takes every
// device: pointers reach only what lies under it and the game under it hears nothing. A
// non-modal one takes only the presses that land on it, Back and its main control's pad
// button. The panel shown last is on top; Back (Esc, the pad's B, a phone's Back key) and
// the main button (Enter, the pad's A) go to the top one only, and their press is its alone.
#include <functional>

#include "engine/core/Component.h"

namespace us {

class Selectable;

class UIPanel : public Component {
public:
    bool modal = true;
    // What Back does on this panel; empty, Back passes it by (a non-modal panel) or does
    // nothing (a modal one, which still takes the press).
    std::function<void()> onBack;
    // What Enter or the pad's A works while a non-modal panel is on top (modal panels are
    // worked through the focus navigator).
    Ref<Selectable> mainControl;

    // The panel on top, or null while none is on screen.
    static UIPanel* Top();
    // The topmost modal panel on screen, or null.
    static UIPanel* TopModal();
    // Whether `object` lies on `panel` (the panel's own object or under it).
    static bool Holds(const UIPanel& panel, const GameObject* object);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace us
