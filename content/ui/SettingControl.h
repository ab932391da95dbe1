#pragma once
// The control of one player setting, built at the right end of a settings row of any window:
// a slider with its value beside it, a toggle, or a button naming the choice it steps through.
#include "game/level/PlayerSettings.h"

namespace us {
class RectTransform;
class Selectable;
class SettingsControls;
}  // namespace us

namespace us::content {

struct SettingStyle {
    int fontSize = 18;
    bool outlined = false;  // a dark border, for texts over a level
};

// Enters the control in `into`, in the order the rows are made, and returns it.
Selectable* BuildSettingControl(RectTransform* row, const PlayerSettings::Setting& setting, SettingsControls& into,
                                const SettingStyle& style);

}  // namespace us::content
