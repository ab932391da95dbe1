#pragma once
// The HUD's gauges: bars, ammunition, grenades, kills, the compass, the alarms and the
// out-of-ammunition warning, wired into the HUD's fields, built at their 1280 x 720 landscape
// places; the HUD's layout moves them for the screen and the HUD scale.
#include <string>

namespace us {
class HUDProcessing;
class RectTransform;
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
// label; the control goes at its right end.
RectTransform* SettingsRow(Transform* panel, const char* name, const char* label, int column, int row);
}  // namespace us::content
