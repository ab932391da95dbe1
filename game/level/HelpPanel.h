#pragma once
// The level's help panel: a line for each control of the device in use, the keys and mouse,
// the pad or the touch layout, named as the bindings in force name them, then the keyboard's
// own shortcuts or the pad's buttons on panels. The lines are written as the panel opens and
// again when the player takes up another device while it is open; the panel grows with them.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/InputBindings.h"
#include "game/player/ControlNames.h"

namespace us {

class HUDProcessing;
class Text;

class HelpPanel : public Component {
public:
    struct Line {
        std::string keys, action;
    };
    // Every line of `view`; controls with nothing of the device on them are left out.
    static std::vector<Line> LinesFor(const InputBindings& b, ControlsView view);
    // The most lines any view gives.
    static int MostLines();

    struct Row {
        Ref<Text> keys, action;
    };
    // Made by the panel's maker, MostLines() of them: the lines fill them from the top, the
    // rest are hidden.
    std::vector<Row> rows;
    // Whose touch controls count as on screen.
    Ref<HUDProcessing> hud;
    float rowHeight = 20;
    // The panel's height without its lines.
    float frameHeight = 170;

    ControlsView view() const { return view_; }
    const std::vector<Line>& lines() const { return lines_; }

    void OnEnable() override;
    void Update() override;
    void Refresh();

private:
    ControlsView ViewInUse() const;
    ControlsView view_ = ControlsView::Keys;
    std::vector<Line> lines_;
};

}  // namespace us
