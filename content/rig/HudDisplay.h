#pragma once
// The HUD's gauges at the 1280 x 720 reference layout: bars, ammunition, grenades, kills,
// the compass, the alarms and the out-of-ammunition warning, wired into the HUD's fields.
namespace us {
class HUDProcessing;
class Transform;
}  // namespace us

namespace us::content {
void BuildHudDisplay(Transform* canvas, HUDProcessing& hud);
// The look sensitivity sliders, the inverted look toggle and the defaults button, in the
// settings panel.
void BuildSettingsControls(Transform* panel, HUDProcessing& hud);
}  // namespace us::content
