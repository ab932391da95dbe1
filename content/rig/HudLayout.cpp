#include "content/rig/HudLayout.h"

#include <algorithm>
#include <string_view>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/HUDProcessing.h"

namespace us::content {

// Where a part sits: its anchor (a point of the screen), its pivot, its offset from the anchor
// and its own scale, all before the HUD scale.
struct HudSpot {
    Vec2 anchor, pivot, position;
    float base = 1;
};

constexpr Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kBottomRight{1, 0}, kBottom{0.5f, 0},
    kCentre{0.5f, 0.5f};

// A part of the HUD, by its path from the canvas, in landscape and in portrait.
struct HudPart {
    const char* path;
    HudSpot landscape, portrait;
};

namespace {

// Landscape in 1280 x 720 units, portrait in 720 x 1280. A part keeps to a corner or the middle
// of an edge and grows away from it, so parts on one edge are stacked along it: the gauges
// and the radar down the left, pause, kills and the perk ring down the right, the compass, the
// notice caption and the alarms down the middle, the ammunition up from the bottom right. A
// portrait screen is too narrow for the gauges beside the compass: both rows start under them.
const HudPart kParts[] = {
    {"mobGauges/Gauges", {kTopLeft, kTopLeft, {20, -16}}, {kTopLeft, kTopLeft, {16, -16}, 0.8f}},
    {"Radar", {kTopLeft, kTopLeft, {20, -96}, 0.7f}, {kTopLeft, kTopLeft, {16, -72}, 0.65f}},
    {"Compass", {kTop, kTop, {0, -76}}, {kTop, kTop, {0, -72}}},
    {"noticeCaption", {kTop, kTop, {0, -180}}, {kTop, kTop, {0, -300}}},
    {"deadzoneAlarm", {kTop, kTop, {0, -216}}, {kTop, kTop, {0, -340}}},
    {"proximityAlarm", {kTop, kTop, {0, -216}}, {kTop, kTop, {0, -340}}},
    {"mustClearWarning", {kTop, kTop, {0, -300}}, {kTop, kTop, {0, -430}}},
    {"Pause", {kTopRight, kTopRight, {-16, -16}}, {kTopRight, kTopRight, {-16, -72}}},
    {"Kills", {kTopRight, kTopRight, {-16, -66}}, {kTopRight, kTopRight, {-16, -120}}},
    {"PerkRing", {kTopRight, kTopRight, {-24, -132}}, {kTopRight, kTopRight, {-24, -186}}},
    {"perkReady", {kTopRight, kTopRight, {-112, -160}}, {kTopRight, kTopRight, {-112, -214}}},
    {"Ammunition", {kBottomRight, kBottomRight, {-24, 20}}, {kBottomRight, kBottomRight, {-24, 20}}},
    {"emptyEffect", {kBottomRight, kBottomRight, {-24, 136}}, {kBottomRight, kBottomRight, {-24, 136}}},
};

// With the touch controls shown: beside the stick and under the buttons there is room only at
// the bottom's middle, or in portrait above the buttons stacked over the look pad, where the
// warning goes under the counters to keep clear of the alarms down the middle.
const HudPart kTouchParts[] = {
    {"Ammunition", {kBottom, kBottom, {0, 56}}, {kBottomRight, kBottomRight, {-24, 680}}},
    {"emptyEffect", {kBottom, kBottom, {0, 172}}, {kBottomRight, kBottomRight, {-24, 640}}},
};

// The least room between a part and the screen's edge, in layout units.
constexpr float kEdgeMargin = 8;

// The panels wider than a portrait screen, and their scale there; they keep their size
// whatever the HUD scale.
const struct {
    const char* path;
    float portraitScale;
} kPanels[] = {{"perksPanel", 0.9f}, {"helpMenu", 0.95f}};

// Between the settings window's left column and the right one when they are stacked.
constexpr float kColumnGap = 20;
constexpr float kPortraitSettingsWidth = 680, kPortraitHintWidth = 640, kPortraitHintHeight = 44;

}  // namespace

void HudLayout::Start() {
    Transform* canvas = transform();
    auto rectAt = [canvas](const char* path) -> RectTransform* {
        Transform* t = canvas->Find(path);
        return t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
    };
    for (const HudPart& p : kParts) {
        const HudPart* touch = nullptr;
        for (const HudPart& q : kTouchParts)
            if (std::string_view(q.path) == p.path) touch = &q;
        if (RectTransform* rt = rectAt(p.path)) parts_.push_back({&p, touch, rt});
    }
    for (const auto& p : kPanels)
        if (RectTransform* rt = rectAt(p.path)) panels_.push_back({rt, p.portraitScale});
    if (Transform* t = canvas->Find("MobileControls")) touch_ = t->gameObject();

    // The settings rows as built in two columns: the right column goes under the left one on a
    // portrait screen, and the window grows by as much.
    if (Transform* t = canvas->Find("settingsMenu")) {
        settings_ = t->gameObject()->GetComponent<RectTransform>();
        settingsSize_ = settings_->sizeDelta();
        float leftBottom = 0, rightTop = 0;
        bool left = false, right = false;
        for (int i = 0; i < t->childCount(); ++i) {
            auto* rt = t->GetChild(i)->gameObject()->GetComponent<RectTransform>();
            if (!rt) continue;
            const Vec2 at = rt->anchoredPosition();
            if (rt->anchorMin() != kCentre || rt->anchorMax() != kCentre || at.x == 0) continue;
            const float half = rt->sizeDelta().y / 2;
            if (at.x > 0) {
                rightTop = right ? std::max(rightTop, at.y + half) : at.y + half;
                right = true;
            } else {
                leftBottom = left ? std::min(leftBottom, at.y - half) : at.y - half;
                left = true;
            }
            rows_.push_back({rt, at, at.x > 0});
        }
        columnShift_ = left && right ? rightTop - leftBottom + kColumnGap : 0;
        for (const char* path : {"Hint", "controlsPage/Hint"})
            if (Transform* h = t->Find(path))
                if (auto* rt = h->gameObject()->GetComponent<RectTransform>())
                    hints_.push_back({rt, rt->sizeDelta()});
    }
    Apply();
}

void HudLayout::Apply() {
    const bool tall = Screen::height > Screen::width;
    const bool touch = touch_ && touch_->activeSelf();
    float s = hud ? hud->panelScale : 1;
    if (touch) s = std::min(s, 1.0f);
    if (int(tall) == portrait_ && touch == touchShown_ && s == scale_) return;
    if (int(tall) != portrait_) {
        if (auto* scaler = GetComponent<CanvasScaler>())
            scaler->referenceResolution = tall ? Vec2{720, 1280} : Vec2{1280, 720};
        ArrangeSettings(tall);
    }
    portrait_ = tall;
    touchShown_ = touch;
    scale_ = s;
    Arrange(tall, s, touch);
}

void HudLayout::Arrange(bool tall, float s, bool touch) {
    const Vec2 screen{float(std::max(Screen::width, 1)), float(std::max(Screen::height, 1))};
    const auto* scaler = GetComponent<CanvasScaler>();
    const Vec2 canvas = screen / (scaler ? scaler->ScaleFor(screen) : 1.0f);
    for (const Placed& p : parts_) {
        if (!p.rect) continue;
        const bool moved = touch && p.touch;
        const HudPart& part = moved ? *p.touch : *p.part;
        const HudSpot& spot = tall ? part.portrait : part.landscape;
        // Out of the touch controls' way, a part stays where it is put, whatever its size.
        Vec2 at = moved ? spot.position : spot.position * s;
        const float k = spot.base * s;
        // A group spanning the screen may have been moved, taking its parts with it (hiding
        // the touch controls moves the gauges' group left): they are kept whole on the
        // screen, off its very edge.
        Vec2 group{0, 0};
        if (Transform* parent = p.rect->transform()->parent(); parent && parent != transform())
            if (auto* g = parent->gameObject()->GetComponent<RectTransform>()) group = g->offsetMin();
        const Vec2 size = p.rect->sizeDelta() * k;
        const Vec2 low = spot.anchor * canvas + group + at - spot.pivot * size;
        for (int i = 0; i < 2; ++i) {
            if (low[i] < kEdgeMargin)
                at[i] += kEdgeMargin - low[i];
            else if (low[i] + size[i] > canvas[i] - kEdgeMargin)
                at[i] -= low[i] + size[i] - (canvas[i] - kEdgeMargin);
        }
        p.rect->SetAnchors(spot.anchor, spot.anchor);
        p.rect->SetPivot(spot.pivot);
        p.rect->SetAnchoredPosition(at);
        p.rect->transform()->SetLocalScale({k, k, 1});
    }
    for (const Panel& p : panels_) {
        const float k = tall ? p.portraitScale : 1;
        if (p.rect) p.rect->transform()->SetLocalScale({k, k, 1});
    }
}

void HudLayout::ArrangeSettings(bool tall) {
    if (!settings_) return;
    const float shift = tall ? columnShift_ : 0;
    settings_->SetSizeDelta(tall ? Vec2{kPortraitSettingsWidth, settingsSize_.y + shift} : settingsSize_);
    for (const Row& r : rows_) {
        if (!r.rect) continue;
        r.rect->SetAnchoredPosition(tall ? Vec2{0, r.landscape.y - (r.right ? shift : 0) + shift / 2}
                                         : r.landscape);
    }
    for (const Hint& h : hints_) {
        if (!h.rect) continue;
        h.rect->SetSizeDelta(tall ? Vec2{kPortraitHintWidth, kPortraitHintHeight} : h.landscape);
        if (auto* text = h.rect->gameObject()->GetComponent<Text>()) text->wrap = tall;
    }
}

}  // namespace us::content
