#pragma once
// Builders of common UI elements for content, demos and tests. Each makes its objects with
// their designer values set before Awake and returns the main component.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"

namespace us {

class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;

namespace ui {

struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 30};
};

Canvas* CreateCanvas(const std::string& name, RenderMode mode = RenderMode::ScreenSpaceOverlay,
                     int sortingOrder = 0);
RectTransform* CreateRect(const std::string& name, Transform* parent, const Placement& at);
Image* CreateImage(const std::string& name, Transform* parent, const Placement& at,
                   Color color = {1, 1, 1, 1});
Text* CreateText(const std::string& name, Transform* parent, const Placement& at, const std::string& text,
                 int fontSize = 14, Color color = {1, 1, 1, 1},
                 TextAnchor alignment = TextAnchor::MiddleCenter);
// An image with a centred label child named "Text".
Button* CreateButton(const std::string& name, Transform* parent, const Placement& at,
                     const std::string& label, Color color = {0.85f, 0.85f, 0.85f, 1});
// A background with children "Fill" (stretching to the value) and "Handle".
Slider* CreateSlider(const std::string& name, Transform* parent, const Placement& at, float minValue = 0,
                     float maxValue = 1, float value = 0);
// A box with a check mark child "Checkmark" and a label child "Label" to its right.
Toggle* CreateToggle(const std::string& name, Transform* parent, const Placement& at,
                     const std::string& label, bool on = false);

}  // namespace ui
}  // namespace us
