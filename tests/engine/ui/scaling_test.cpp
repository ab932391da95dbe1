/*
 * Checks how a canvas scaler turns a screen size into a scale, and what that scale does to layout
 * and text. The first test calls ScaleFor on scalers that belong to no canvas. The fixture tests
 * add a scaler to the canvas, set Screen and run a frame, because the new size reaches the
 * rectangles and the drawn vertices through that frame.
 */
#include <cmath>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

using Mode = CanvasScaler::ScreenMatchMode;

struct ScaleCase {
    const char* what;
    Vec2 screen;
    Mode mode;
    float match;
    float scale;
};

TEST(CanvasScaler, ScaleFollowsTheScreenByItsMatchRule) {
    for (const ScaleCase& c : {
             ScaleCase{"the reference itself", {1280, 720}, Mode::Shrink, 0, 1},
             ScaleCase{"a narrower screen fits its width", {800, 480}, Mode::Shrink, 0, 0.625f},
             ScaleCase{"full HD", {1920, 1080}, Mode::Shrink, 0, 1.5f},
             ScaleCase{"1440p", {2560, 1440}, Mode::Shrink, 0, 2},
             ScaleCase{"portrait fits its width", {720, 1280}, Mode::Shrink, 0, 0.5625f},
             ScaleCase{"a wide screen fits its height", {2560, 720}, Mode::Shrink, 0, 1},
             ScaleCase{"expand covers the screen", {720, 1280}, Mode::Expand, 0, 1280.0f / 720},
             ScaleCase{"match the width", {720, 1280}, Mode::MatchWidthOrHeight, 0, 0.5625f},
             ScaleCase{"match the height", {720, 1280}, Mode::MatchWidthOrHeight, 1, 1280.0f / 720},
             ScaleCase{"halfway is the geometric mean",
                       {1280, 1440},
                       Mode::MatchWidthOrHeight,
                       0.5f,
                       std::sqrt(2.0f)},
         }) {
        // A new scaler for each row keeps the rows independent. The reference resolution stays at
        // its default, which the rows take to be 1280 x 720: 800 x 480 gives ratios 0.625 and
        // 0.667, and Shrink takes the smaller.
        CanvasScaler s;
        s.screenMatchMode = c.mode;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.screen), c.scale, 1e-4) << c.what;
    }
    CanvasScaler s;
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2;
    EXPECT_EQ(s.ScaleFor({640, 480}), 2) << "constant pixel size ignores the screen";
    s.scaleFactor = 0;
    EXPECT_EQ(s.ScaleFor({640, 480}), 1) << "a scale of zero would be a canvas of no size";
    // The zero scaleFactor from above stays set, but this mode works from the reference.
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {0, 720};
    EXPECT_EQ(s.ScaleFor({640, 480}), 1) << "no reference, no scaling";
}

struct ScreenCase {
    int width, height;
};

TEST_F(UITest, AScaledCanvasKeepsItsLayoutRelativeToTheScreen) {
    canvas->gameObject()->AddComponent<CanvasScaler>();
    // Made for 1280 x 720: a button in the top right corner and a bar along the bottom.
    RectTransform* button =
        ui::CreateRect("Button", canvas->transform(), {{1, 1}, {1, 1}, {1, 1}, {-30, -30}, {200, 44}});
    // Anchored to both bottom corners, so its size delta of -20 leaves 10 units free at each side.
    // At 800 x 480 the scale is 0.625: x is 6.25 and the width 787.5.
    RectTransform* bar =
        ui::CreateRect("Bar", canvas->transform(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 40}});
    for (const ScreenCase& c : {ScreenCase{800, 480}, {1280, 720}, {1920, 1080}, {2560, 1440}, {720, 1280}}) {
        Screen::width = c.width;
        Screen::height = c.height;
        engine.Frame();
        // The smaller ratio is the Shrink rule, so this also relies on a newly added scaler using
        // it by default.
        float s = std::min(c.width / 1280.0f, c.height / 720.0f);
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        UIRect b = button->WorldBox();
        EXPECT_NEAR(b.width, 200 * s, 1e-2) << what;
        EXPECT_NEAR(b.height, 44 * s, 1e-2) << what;
        EXPECT_NEAR(b.x + b.width, c.width - 30 * s, 1e-2) << what << ": the corner keeps its margin";
        EXPECT_NEAR(b.y + b.height, c.height - 30 * s, 1e-2) << what;
        UIRect r = bar->WorldBox();
        EXPECT_NEAR(r.x, 10 * s, 1e-2) << what << ": the bar spans the screen";
        EXPECT_NEAR(r.width, c.width - 20 * s, 1e-2) << what;
        EXPECT_NEAR(r.y, 10 * s, 1e-2) << what;
        // Compared exactly, unlike the boxes: the scaler has to arrive at the very same float.
        EXPECT_EQ(canvas->scaleFactor, s) << what;
    }
}

TEST_F(UITest, TextOnAScaledCanvasIsRasterisedAtItsSizeOnTheScreen) {
    if (!Font::Default()->hasGlyphs()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    canvas->gameObject()->AddComponent<CanvasScaler>();
    ui::CreateText("Label", canvas->transform(), Box(20, 20, 400, 60), "Wave", 20);
    for (const ScreenCase& c : {ScreenCase{1280, 720}, {2560, 1440}, {720, 1280}}) {
        Screen::width = c.width;
        Screen::height = c.height;
        engine.Frame();
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        int glyphs = 0;
        for (const SpriteBatch& b : render.lastFrame().overlayUi) {
            if (!b.texture) continue;
            // One texel per screen pixel: neither stretched (blurred) nor squeezed (aliased).
            for (size_t v = 0; v + 5 < b.vertices.size(); v += 6, ++glyphs) {
                // Each glyph takes six vertices, and the first two span its width, so their
                // distance is its width in pixels. The same two uvs times the texture width give
                // its width in texels.
                float onScreen = b.vertices[v + 1].position.x - b.vertices[v].position.x;
                float texels = (b.vertices[v + 1].uv.x - b.vertices[v].uv.x) * float(b.texture->width());
                EXPECT_NEAR(onScreen, texels, 0.01f) << what;
            }
        }
        // Without this count the loop above would pass when no text is drawn at all.
        EXPECT_EQ(glyphs, 4) << what;
    }
}

}  // namespace
}  // namespace us::test
