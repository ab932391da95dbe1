/*
 * Checks how rectangles get their screen boxes from anchors, pivot, position and size, and how
 * those values change when set from outside. Tests build rectangles on the fixture's canvas, run a
 * layout through LayoutAll, a full frame or LayoutRebuilder, and then compare the boxes in pixels,
 * measured from the bottom left of the screen. The table tests destroy the rectangle they made
 * before going on to the next case.
 */
#include <cmath>

#include "engine/ui/LayoutRebuilder.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

void ExpectBox(const UIRect& got, const UIRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// A placement lists lower anchor, upper anchor, pivot, position and size. Anchors are fractions of
// the parent, and the size is added to the span between them, so it may be negative when they lie
// apart.
struct PlaceCase {
    const char* what;
    ui::Placement parent;  // inside the 800 x 600 canvas
    ui::Placement child;   // inside the parent
    UIRect want;           // child's screen box
};

TEST_F(UITest, RectTransformsPlaceByAnchorsPivotPositionAndSize) {
    const ui::Placement full{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    const ui::Placement panel = Box(100, 50, 400, 200);
    // With the pivot at (0.25, 1) on the screen's middle (400, 300), a 100 x 40 box starts at 400
    // - 25 = 375 and 300 - 40 = 260. The split anchors take a quarter to three quarters of the
    // panel's 400 pixels, from 100 + 100 = 200 to 400, and the lower half of its height.
    for (const PlaceCase& c : {
             PlaceCase{"centred",
                       full,
                       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
                       {350, 275, 100, 50}},
             PlaceCase{"bottom left corner", full, Box(20, 20, 180, 44), {20, 20, 180, 44}},
             PlaceCase{"top right corner, pivot top right",
                       full,
                       {{1, 1}, {1, 1}, {1, 1}, {-20, -24}, {380, 14}},
                       {400, 562, 380, 14}},
             PlaceCase{"pivot off centre moves the box, not the anchor",
                       full,
                       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0, 0}, {100, 40}},
                       {375, 260, 100, 40}},
             PlaceCase{"stretched with a margin",
                       full,
                       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
                       {20, 20, 760, 560}},
             PlaceCase{"stretched along the bottom",
                       full,
                       {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-24, 24}},
                       {12, 8, 776, 24}},
             PlaceCase{"inside a panel, bottom left", panel, Box(10, 10, 50, 20), {110, 60, 50, 20}},
             PlaceCase{"inside a panel, anchored at its middle right",
                       panel,
                       {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-5, 0}, {60, 30}},
                       {435, 135, 60, 30}},
             PlaceCase{"inside a panel, split anchors",
                       panel,
                       {{0.25f, 0}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                       {200, 50, 200, 100}},
         }) {
        RectTransform* p = ui::CreateRect("Parent", canvas->transform(), c.parent);
        RectTransform* child = ui::CreateRect("Child", p->transform(), c.child);
        ui.LayoutAll();
        ExpectBox(child->WorldBox(), c.want, c.what);
        DestroyImmediate(p->gameObject());
    }
}

TEST_F(UITest, CanvasScaleAndElementRotationAndScaleReachTheScreenBox) {
    canvas->scaleFactor = 2;
    RectTransform* corner = ui::CreateRect("Corner", canvas->transform(), Box(10, 10, 50, 20));
    // At scale 2 the canvas is 400 x 300 units. The top middle is (200, 300), so the box starts at
    // (180, 290) units, which is (360, 580) in pixels.
    RectTransform* top =
        ui::CreateRect("Top", canvas->transform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {40, 10}});
    RectTransform* turned = ui::CreateRect("Turned", canvas->transform(), Box(100, 100, 100, 50));
    turned->SetPivot({0.5f, 0.5f});
    // The new position makes up for the new pivot, so the box is still 100..200 x 100..150 units.
    // Turned about (150, 125) it becomes 125..175 x 75..175, and doubling gives the pixels
    // expected below.
    turned->SetAnchoredPosition({150, 125});
    turned->transform()->SetLocalRotation(math::Euler(0, 0, 90));
    RectTransform* grown = ui::CreateRect("Grown", canvas->transform(), Box(0, 0, 10, 10));
    grown->transform()->SetLocalScale({3, 1, 1});
    ui.LayoutAll();

    ExpectBox(corner->WorldBox(), {20, 20, 100, 40}, "units are two pixels");
    ExpectBox(top->WorldBox(), {360, 580, 80, 20}, "the canvas spans the screen at any scale");
    ExpectBox(turned->WorldBox(), {250, 150, 100, 200}, "a quarter turn about the pivot");
    ExpectBox(grown->WorldBox(), {0, 0, 60, 20}, "the element's own scale from its pivot");
    EXPECT_TRUE(turned->ContainsWorldPoint({275, 240, 0})) << "inside after the turn";
    // Before the turn the box was 200..400 x 200..300 pixels, which holds this point; afterwards
    // it starts at x = 250.
    EXPECT_FALSE(turned->ContainsWorldPoint({210, 200, 0})) << "inside before it only";
}

struct OffsetCase {
    const char* what;
    ui::Placement at;
    Vec2 offsetMin, offsetMax;
    // Then setting these offsets gives this size and position.
    Vec2 newMin, newMax;
    // The size is newMax - newMin, and the position is newMin plus the pivot's share of that size.
    // In the stretched case (-40, 0) - (0, 0) gives a size of (-40, 0), and half of it puts the
    // position at (-20, 0).
    Vec2 sizeDelta, anchoredPosition;
};

TEST_F(UITest, OffsetsAreTheCornersFromTheAnchors) {
    for (const OffsetCase& c : {
             OffsetCase{"point anchors",
                        Box(20, 30, 100, 40),
                        {20, 30},
                        {120, 70},
                        {10, 10},
                        {110, 90},
                        {100, 80},
                        {10, 10}},
             OffsetCase{"stretched with a centred pivot",
                        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}},
                        {10, 5},
                        {-10, -5},
                        {0, 0},
                        {-40, 0},
                        {-40, 0},
                        {-20, 0}},
             OffsetCase{"pivot top right",
                        {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}},
                        {-55, -55},
                        {-5, -5},
                        {-100, -55},
                        {-5, -5},
                        {95, 50},
                        {-5, -5}},
         }) {
        RectTransform* rt = ui::CreateRect("Rect", canvas->transform(), c.at);
        ui.LayoutAll();
        EXPECT_EQ(rt->offsetMin(), c.offsetMin) << c.what;
        EXPECT_EQ(rt->offsetMax(), c.offsetMax) << c.what;
        // Setting one corner must leave the other where it was; both are read again after the two
        // calls, so a setter that shifts the opposite corner is noticed.
        rt->SetOffsetMin(c.newMin);
        rt->SetOffsetMax(c.newMax);
        EXPECT_EQ(rt->offsetMin(), c.newMin) << c.what;
        EXPECT_EQ(rt->offsetMax(), c.newMax) << c.what;
        EXPECT_EQ(rt->sizeDelta(), c.sizeDelta) << c.what;
        EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition) << c.what;
        DestroyImmediate(rt->gameObject());
    }
}

TEST_F(UITest, LayoutFollowsTheScreenAndOutsideMoves) {
    RectTransform* bar =
        ui::CreateRect("Bar", canvas->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 20}});
    RectTransform* knob = ui::CreateRect("Knob", canvas->transform(), Box(100, 100, 40, 40));
    engine.Frame();
    ExpectBox(bar->WorldBox(), {0, 580, 800, 20}, "800 x 600");

    Screen::width = 1280;
    Screen::height = 720;
    engine.Frame();
    ExpectBox(bar->WorldBox(), {0, 700, 1280, 20}, "after a resize");

    // A touch drags the knob's Transform in pixels; the layout keeps the move.
    knob->transform()->SetPosition({300, 200, 0});
    // Anchors and pivot are at the bottom left and the canvas scale is 1, so pixels and anchored
    // units agree. The value is already right before the next frame.
    EXPECT_EQ(knob->anchoredPosition(), Vec2(300, 200));
    engine.Frame();
    ExpectBox(knob->WorldBox(), {300, 200, 40, 40}, "moved by hand");

    knob->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 90);
    // The bar's anchors span the whole 1280 pixels, so a width of 100 needs a size delta of 100 -
    // 1280 = -1180. The knob's anchors meet in a point, where the delta is the width itself.
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    // Applies both sizes at once, so the rectangles can be read without running a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->GetComponent<RectTransform>());
    EXPECT_EQ(knob->rect().width, 90);
    EXPECT_EQ(bar->sizeDelta().x, 100 - 1280);
    EXPECT_EQ(bar->rect().width, 100);
}

}  // namespace
}  // namespace us::test
