#pragma once
// Keeps the menu usable in both orientations: a landscape screen lays the canvas out on a
// 1280 x 720 reference with the carried weapon beside the buttons, a portrait one on
// 720 x 1280 with it below them. The settings panel spreads its graphics settings and its
// list of look, aim and sound rows side by side on a landscape screen, and stacks them on a
// portrait one.
#include "engine/core/Core.h"

namespace us {
class RectTransform;
}

namespace us::content {

class MenuLayout : public Component {
public:
    RectTransform* loadout = nullptr;
    struct SettingsParts {
        RectTransform* body = nullptr;      // the settings panel's column
        RectTransform* graphics = nullptr;  // its graphics settings, laid out from its top left
        RectTransform* list = nullptr;      // the scrolling list of the player's settings
    };
    SettingsParts settings;

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    bool portrait() const { return portrait_ == 1; }

private:
    void Apply();
    void ArrangeSettings(bool portrait);
    int portrait_ = -1;  // unknown before the first frame
};

}  // namespace us::content
