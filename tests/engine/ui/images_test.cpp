/*
 * Checks what images hand to the renderer, by reading back the vertices of the last frame. A test
 * sets up images on the fixture's canvas, runs engine.Frame() and then looks at the overlay
 * batches, either as one bounding box or vertex by vertex in drawing order. Changes to an image
 * show up there only after another frame. The clamping of the fill amount is read from the image
 * itself and needs no frame.
 */
#include <cmath>
#include <utility>

#include "engine/ui/Outline.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

// The overlay's solid-colour vertices of one frame.
std::vector<SpriteVertex> SolidVertices(const RenderFrame& f) {
    std::vector<SpriteVertex> out;
    // Batches are joined in the order they are drawn, so a vertex's index tells what lies behind
    // what; the outline test depends on this.
    for (const SpriteBatch& b : f.overlayUi)
        if (!b.texture) out.insert(out.end(), b.vertices.begin(), b.vertices.end());
    return out;
}

// The smallest box round all vertices. With none it returns a width and height of -2e9, so an
// image that wrongly draws nothing fails the comparison.
UIRect Span(const std::vector<SpriteVertex>& v) {
    Vec2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
    for (const SpriteVertex& s : v) {
        mn = glm::min(mn, Vec2(s.position));
        mx = glm::max(mx, Vec2(s.position));
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

struct FillCase {
    const char* what;
    Image::FillMethod method;
    // For straight fills 0 starts at the left or bottom edge and 1 at the right or top; for the
    // radial case 0 is the top.
    int origin;
    float amount;
    UIRect span;  // of the drawn part of a 200 x 100 image at (100, 100)
};

TEST_F(UITest, FilledImagesDrawTheirShare) {
    Image* bar = ui::CreateImage("Bar", canvas->transform(), Box(100, 100, 200, 100), {1, 0, 0, 1});
    bar->type = Image::Type::Filled;
    // One image serves all cases, so each sets method, origin and amount. A quarter from the right
    // is 50 of 200 pixels and starts at 300 - 50 = 250.
    for (const FillCase& c : {
             FillCase{"from the left", Image::FillMethod::Horizontal, 0, 0.25f, {100, 100, 50, 100}},
             FillCase{"from the right", Image::FillMethod::Horizontal, 1, 0.25f, {250, 100, 50, 100}},
             FillCase{"from the bottom", Image::FillMethod::Vertical, 0, 0.5f, {100, 100, 200, 50}},
             FillCase{"from the top", Image::FillMethod::Vertical, 1, 0.5f, {100, 150, 200, 50}},
             FillCase{"over full is full", Image::FillMethod::Horizontal, 0, 3, {100, 100, 200, 100}},
             FillCase{"a quarter turn clockwise from the top",
                      Image::FillMethod::Radial360,
                      0,
                      0.25f,
                      {200, 150, 100, 50}},
         }) {
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->SetFillAmount(c.amount);
        engine.Frame();
        UIRect s = Span(SolidVertices(render.lastFrame()));
        EXPECT_NEAR(s.x, c.span.x, 1e-3) << c.what;
        EXPECT_NEAR(s.y, c.span.y, 1e-3) << c.what;
        EXPECT_NEAR(s.width, c.span.width, 1e-3) << c.what;
        EXPECT_NEAR(s.height, c.span.height, 1e-3) << c.what;
    }
    bar->SetFillAmount(0);
    engine.Frame();
    EXPECT_TRUE(SolidVertices(render.lastFrame()).empty()) << "empty draws nothing";
}

TEST_F(UITest, ARadialFillShowsItsSpriteWhereTheFanLies) {
    auto ring = std::make_shared<Texture2D>(4, 4);
    Image* gauge = ui::CreateImage("Gauge", canvas->transform(), Box(100, 100, 200, 100));
    gauge->sprite = Sprite::Create(ring);
    gauge->type = Image::Type::Filled;
    gauge->fillMethod = Image::FillMethod::Radial360;
    gauge->SetFillAmount(0.25f);
    engine.Frame();
    std::vector<SpriteVertex> v;
    for (const SpriteBatch& b : render.lastFrame().overlayUi)
        if (b.texture == ring) v.insert(v.end(), b.vertices.begin(), b.vertices.end());
    // Without any vertices the loop below would pass without checking anything.
    ASSERT_FALSE(v.empty());
    EXPECT_TRUE(SolidVertices(render.lastFrame()).empty());
    for (const SpriteVertex& s : v) {
        // The texture stays fixed to the full rectangle however little is shown: a vertex at the
        // centre (200, 150) must have uv (0.5, 0.5).
        EXPECT_NEAR(s.uv.x, (s.position.x - 100) / 200, 1e-4);
        EXPECT_NEAR(s.uv.y, (s.position.y - 100) / 100, 1e-4);
    }
}

TEST_F(UITest, FillAmountIsKeptWithinZeroAndOne) {
    Image* bar = ui::CreateImage("Bar", canvas->transform(), Box(0, 0, 10, 10));
    // NaN is neither below 0 nor above 1, so a clamp made of plain comparisons could let it
    // through; it must read back as 0.
    for (auto [set, read] : {std::pair{-0.5f, 0.0f}, {0.4f, 0.4f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}}) {
        bar->SetFillAmount(set);
        EXPECT_EQ(bar->fillAmount(), read) << "set to " << set;
    }
}

TEST_F(UITest, OutlinesDrawBehindInTheirColourAndDrawOrderFollowsTheTree) {
    ui::CreateImage("Back", canvas->transform(), Box(0, 0, 100, 100), {0, 0, 1, 1});
    Image* front = ui::CreateImage("Front", canvas->transform(), Box(10, 10, 20, 20), {0, 1, 0, 0.5f});
    auto* outline = front->gameObject()->AddComponent<Outline>();
    outline->effectColor = {1, 1, 0, 1};
    outline->effectDistance = {2, 2};
    engine.Frame();
    std::vector<SpriteVertex> v = SolidVertices(render.lastFrame());
    // Six vertices make a quad of two triangles. Back takes 0 to 5, the four shifted copies of the
    // outline 6 to 29, and Front 30 to 35.
    ASSERT_EQ(v.size(), 6u * (1 + 4 + 1));
    EXPECT_EQ(v[0].color, Vec4(0, 0, 1, 1)) << "the earlier sibling first";
    for (size_t i = 6; i < 30; ++i)
        EXPECT_EQ(v[i].color, Vec4(1, 1, 0, 0.5f)) << "outline, faded with its graphic";
    EXPECT_EQ(v[30].color, Vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(Span({v.begin() + 6, v.begin() + 30}).width, 24) << "two pixels out on each side";

    outline->SetEnabled(false);
    engine.Frame();
    EXPECT_EQ(SolidVertices(render.lastFrame()).size(), 12u);
}

}  // namespace
}  // namespace us::test
