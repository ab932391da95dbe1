#pragma once
// The settings window's Controls page: every named input with its keys and pad buttons, one
// line each, in a scrolling list. The lines are read from the live bindings each time the page
// is shown, so what the main menu rebound is what the list says. The up and down arrows and
// the pad's d-pad scroll it a line at a time; the mouse wheel and a drag scroll it too.
#include <vector>

#include "engine/core/Core.h"

namespace us {

class ScrollRect;
class Text;

class ControlsList : public Component {
public:
    // The list's window; the lines go into its content.
    Ref<ScrollRect> scroll;
    float lineHeight = 30;
    int fontSize = 17;

    // The lines as shown: the action, its keys, its pad buttons.
    struct Shown {
        Ref<Text> action, keys, pad;
    };
    const std::vector<Shown>& lines() const { return lines_; }
    // How many of `lines()` the bindings fill; the rest are hidden.
    int count() const { return count_; }

    void OnEnable() override;
    void Update() override;
    void Refresh();

private:
    std::vector<Shown> lines_;
    int count_ = 0;
};

}  // namespace us
