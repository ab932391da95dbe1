#pragma once
// What the screen shows, as data: every visible panel, text, button, toggle and slider of
// the screen-space canvases, so a scripted run can find what to press and check what is
// shown. Rectangles are in screen pixels from the bottom left, as mouse and touch input.
#include <string>

#include <nlohmann/json.hpp>

namespace us::app {

// {"screen": {"width", "height"}, "elements": [{"path", "kind", "rect": [x, y, w, h],
// "text", "interactable", and "on" for toggles, "value" for sliders}]}, in hierarchy order.
nlohmann::ordered_json DumpUi();
// The dump as a file: one element to a line, so that it reads and diffs well.
std::string UiDumpText(const nlohmann::ordered_json& dump);

}  // namespace us::app
