#pragma once
// The settings window's Controls page: every named input with its keys and pad buttons, one
// line each, in a scrolling list. The lines are read from the live bindings each time the page
// is shown, so what the main menu rebound is what the list says. The device in use comes first:
// its column beside the actions, the other after it; a touch player sees the touch layout's
// controls in place of both. The up and down arrows and the pad's d-pad scroll it a line at a
// time; the mouse wheel and a drag scroll it too.
#include <vector>

#include "engine/core/Core.h"
#include "game/player/ControlNames.h"

namespace us {

class HUDProcessing;
class ScrollRect;
class Text;

class ControlsList : public Component {
public:
    // The list's window; the lines go into its content.
    Ref<ScrollRect> scroll;
    // The column heads, placed over their columns as the lines are.
    Ref<Text> keysHead, padHead, touchHead;
    // How the page is worked, said for the device in use.
    Ref<Text> hint;
    // Whose touch controls count as on screen.
    Ref<HUDProcessing> hud;
    float lineHeight = 30;
    int fontSize = 17;

    // The lines as shown: the action, its keys, its pad buttons, its touch control.
    struct Shown {
        Ref<Text> action, keys, pad, touch;
    };
    const std::vector<Shown>& lines() const { return lines_; }
    // How many of `lines()` the bindings fill; the rest are hidden.
    int count() const { return count_; }
    ControlsView view() const { return view_; }

    void OnEnable() override;
    void Update() override;
    void Refresh();

private:
    ControlsView ViewInUse() const;
    // Puts the heads and cells of the view's columns in place and hides the others.
    void PlaceColumns(Text* keys, Text* pad, Text* touch) const;
    std::vector<Shown> lines_;
    int count_ = 0;
    ControlsView view_ = ControlsView::Keys;
};

}  // namespace us
