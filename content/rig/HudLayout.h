#pragma once
// Lays the level's HUD out for the screen it is on, as the screen turns or the window is
// resized: a landscape screen on a 1280 x 720 reference, a portrait one on 720 x 1280 with the
// gauges, dials and counters restacked to fit the narrow width and the settings window in one
// column. The player's HUD scale grows or shrinks the gauges, dials, counters and alarms about
// the screen corner or edge each keeps to, so they never run into each other; the panels and
// the touch controls keep their size, and while the touch controls are shown the HUD grows no
// larger than its laid-out size, as the controls take the room it would grow into. Every part
// stays whole on the screen, also once hiding the touch controls has moved the gauges.
#include <vector>

#include "engine/core/Core.h"

namespace us {
class HUDProcessing;
class RectTransform;
}  // namespace us

namespace us::content {

struct HudPart;

class HudLayout : public Component {
public:
    Ref<HUDProcessing> hud;

    void Start() override;
    void Update() override { Apply(); }
    bool portrait() const { return portrait_ == 1; }
    // The scale the HUD's gauges and counters are drawn at now.
    float scale() const { return scale_; }

private:
    struct Placed {
        const HudPart* part;
        const HudPart* touch;  // where it goes while the touch controls are shown, if it moves
        Ref<RectTransform> rect;
    };
    struct Panel {
        Ref<RectTransform> rect;
        float portraitScale;
    };
    struct Row {
        Ref<RectTransform> rect;
        Vec2 landscape;  // its anchored position in two columns
        bool right;
    };
    void Apply();
    void Arrange(bool portrait, float scale, bool touch);
    void ArrangeSettings(bool portrait);

    std::vector<Placed> parts_;
    std::vector<Panel> panels_;
    std::vector<Row> rows_;
    Ref<RectTransform> settings_;
    Vec2 settingsSize_{0, 0};
    struct Hint {
        Ref<RectTransform> rect;
        Vec2 landscape;  // its size on one line
    };
    std::vector<Hint> hints_;  // the window's and its pages'
    float columnShift_ = 0;
    Ref<GameObject> touch_;
    int portrait_ = -1;  // unknown before the first frame
    bool touchShown_ = false;
    float scale_ = 0;
};

}  // namespace us::content
