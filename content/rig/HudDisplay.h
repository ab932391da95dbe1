#pragma once
// The HUD's gauges: bars, ammunition, grenades, kills, the compass, the alarms and the
// out-of-ammunition warning, wired into the HUD's fields, built at their 1280 x 720 landscape
// places; the HUD's layout moves them for the screen and the HUD scale.
#include <string>

namespace us {
class HUDProcessing;
class RectTransform;
class Slider;
class Toggle;
class Transform;
}  // namespace us

namespace us::content {
void BuildHudDisplay(Transform* canvas, HUDProcessing& hud);
// The settings panel's rows in two columns, look and aim on the left, sound on the right, the
// defaults and Controls buttons under them, and the keyboard and pad navigation of all of them.
void BuildSettingsControls(Transform* panel, HUDProcessing& hud);
// The Controls page over the settings panel: the bindings in a scrolling list and a Back button.
void BuildControlsPage(Transform* panel, HUDProcessing& hud);
// A row of the settings panel at `column` (0 or 1) and `row` (from 0 at the top), with its
// label; the slider and toggle rows are also put in the panel's navigation order.
RectTransform* SettingsRow(Transform* panel, const char* name, const char* label, int column, int row);
// `def` is the control's value until the stored one is loaded; `shown` writes the value beside it.
Slider* SettingsSlider(Transform* panel, const char* name, const char* label, int column, int row, float min,
                       float max, float def, std::string (*shown)(float));
Toggle* SettingsToggle(Transform* panel, const char* name, const char* label, int column, int row, bool def);
}  // namespace us::content
