/*
 * Refits the menu canvas when the screen turns between landscape and portrait, and does nothing on
 * the frames between.
 */
#include "content/menu/MenuLayout.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace us::content {

namespace {

// Widths on the reference: the graphics settings as laid out, the column of a portrait
// screen, and the gap between the two parts.
constexpr float kGraphicsWidth = 500, kGraphicsHeight = 440, kNarrow = 680, kWide = 1240, kGap = 20;

void Stretch(RectTransform* rt, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
}

}  // namespace

// In portrait the graphics settings take the top 440 units and the list starts at 450. In
// landscape the body runs from -620 to 620, the graphics take its first 500 units and the list the
// 720 from 520 on.
void MenuLayout::ArrangeSettings(bool portrait) {
    const SettingsParts& s = settings;
    if (!s.body || !s.graphics || !s.list) return;
    const float width = portrait ? kNarrow : kWide;
    s.body->SetOffsetMin({-width / 2, s.body->offsetMin().y});
    s.body->SetOffsetMax({width / 2, s.body->offsetMax().y});
    if (portrait) {
        Stretch(s.graphics, {0, 1}, {1, 1}, {0, -kGraphicsHeight}, {0, 0});
        Stretch(s.list, {0, 0}, {1, 1}, {0, 0}, {0, -kGraphicsHeight - kGap / 2});
    } else {
        Stretch(s.graphics, {0, 0}, {0, 1}, {0, 0}, {kGraphicsWidth, 0});
        Stretch(s.list, {0, 0}, {1, 1}, {kGraphicsWidth + kGap, 0}, {0, 0});
    }
}

// The stored -1 matches neither orientation, so the first call lays everything out. Later calls
// stop early until the screen turns, so the loadout and settings parts must be set before that
// first call. A square screen counts as landscape.
void MenuLayout::Apply() {
    int now = Screen::height > Screen::width ? 1 : 0;
    if (now == portrait_) return;
    portrait_ = now;
    if (auto* scaler = GetComponent<CanvasScaler>())
        scaler->referenceResolution = now ? Vec2{720, 1280} : Vec2{1280, 720};
    if (loadout) {
        if (now)
            loadout->Place({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {300, 170});
        else
            loadout->Place({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, -20}, {300, 170});
    }
    ArrangeSettings(now == 1);
}

}  // namespace us::content
