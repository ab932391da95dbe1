/*
 * Checks text from bytes to drawn triangles: decoding, splitting into lines, alignment in a
 * rectangle, font loading and the batches of a frame. Most tests ask the default font for a layout
 * and inspect its line count, size or glyph quads. Line counts hold without glyphs, while tests
 * that need quads from the real font skip themselves when it has none.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

// The box around all the quads. The limits start inverted so that the first quad sets them; with
// no quads the result has a negative size, so callers need text that draws something.
UIRect Extent(const TextLayout& l) {
    Vec2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
    for (const GlyphQuad& q : l.quads) {
        mn = glm::min(mn, q.min);
        mx = glm::max(mx, q.max);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

// Gives null when the default font has no glyphs, so a test can skip with one check.
std::shared_ptr<Font> GlyphFont() {
    auto f = Font::Default();
    return f->hasGlyphs() ? f : nullptr;
}

struct LineCase {
    const char* what;
    const char* text;
    // Zero stands for a width the test measures itself.
    float width;
    bool wrap;
    int lines;
};

TEST(TextLayout, SplitsLinesAtBreaksAndWrapsWords) {
    auto font = Font::Default();  // with or without glyphs the lines are the same
    for (const LineCase& c : {
             LineCase{"one line", "Ammo 30", 400, true, 1},
             LineCase{"a break", "Wave 3\nGo!", 400, true, 2},
             LineCase{"a trailing break adds an empty line", "Go\n", 400, true, 2},
             LineCase{"words wrap at the edge", "one two three", 0, true, 3},
             LineCase{"no wrap runs past the edge", "one two three", 60, false, 1},
             LineCase{"a long word stays whole", "unbreakable", 10, true, 1},
         }) {
        // Zero: just wide enough for the widest word.
        float width = c.width > 0 ? c.width : font->MeasureWidth("three", 20) + 1;
        // In the zero row the width is that of "three" plus 1. Each word fits but no two do, so
        // three lines result.
        TextLayout l = font->Layout(c.text, 20, {0, 0, width, 200}, TextAnchor::UpperLeft, c.wrap);
        EXPECT_EQ(l.lineCount, c.lines) << c.what;
        EXPECT_FLOAT_EQ(l.height, font->LineHeight(20) * float(c.lines)) << c.what;
    }
    TextLayout wide = font->Layout("one two three", 20, {0, 0, 60, 200}, TextAnchor::UpperLeft, false);
    EXPECT_GT(wide.width, 60);
    // The spacing counts for the last line as well: two lines at 1.5 make three line heights.
    TextLayout spaced = font->Layout("a\nb", 20, {0, 0, 100, 100}, TextAnchor::UpperLeft, true, 1.5f);
    EXPECT_FLOAT_EQ(spaced.height, font->LineHeight(20) * 3);
}

TEST(TextLayout, AlignsWithinTheRectangle) {
    auto font = GlyphFont();
    if (!font) GTEST_SKIP() << "no DejaVu Sans on this machine";
    const UIRect rect{10, 20, 300, 120};
    // Glyph edges need not meet the layout box exactly, so the checks allow a few pixels.
    const float slack = 3;
    for (int a = 0; a < 9; ++a) {
        auto anchor = TextAnchor(a);
        UIRect e = Extent(font->Layout("Headshot", 24, rect, anchor, true));
        // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2
        // and row 1, the middle right.
        int col = a % 3, row = a / 3;
        std::string what = "anchor " + std::to_string(a);
        EXPECT_GE(e.x, rect.x - slack) << what;
        EXPECT_LE(e.x + e.width, rect.x + rect.width + slack) << what;
        EXPECT_GE(e.y, rect.y - slack) << what;
        EXPECT_LE(e.y + e.height, rect.y + rect.height + slack) << what;
        if (col == 0) {
            EXPECT_LT(e.x - rect.x, slack) << what;
        }
        if (col == 1) {
            EXPECT_NEAR(e.center().x, rect.center().x, slack) << what;
        }
        if (col == 2) {
            EXPECT_LT(rect.x + rect.width - (e.x + e.width), slack) << what;
        }
        // Glyphs sit within a line box: the top line's caps near the top, descents near the bottom.
        float line = font->LineHeight(24);
        // y grows upwards, so the top row is measured at y plus height and the bottom row at y.
        if (row == 0) {
            EXPECT_GT(e.y + e.height, rect.y + rect.height - line * 0.5f) << what;
        }
        if (row == 1) {
            EXPECT_NEAR(e.center().y, rect.center().y, line * 0.4f) << what;
        }
        if (row == 2) {
            EXPECT_LT(e.y, rect.y + line * 0.5f) << what;
        }
    }
}

TEST(TextLayout, GlyphsFollowTheTextAndItsSize) {
    auto font = GlyphFont();
    if (!font) GTEST_SKIP() << "no DejaVu Sans on this machine";
    const UIRect rect{0, 0, 1000, 200};
    TextLayout small = font->Layout("Score 120", 12, rect, TextAnchor::UpperLeft, false);
    TextLayout big = font->Layout("Score 120", 36, rect, TextAnchor::UpperLeft, false);
    EXPECT_EQ(small.quads.size(), 8u) << "a quad per glyph, none for the space";
    EXPECT_EQ(big.quads.size(), 8u);
    // Three times the font size should give about three times the width; the tolerance leaves room
    // for rounding at small sizes.
    EXPECT_NEAR(big.width / small.width, 3.0f, 0.3f);
    EXPECT_GT(font->LineHeight(36), font->LineHeight(12) * 2.5f);
    EXPECT_GT(font->MeasureWidth("WWWW", 20), font->MeasureWidth("iiii", 20)) << "proportional";
    EXPECT_TRUE(font->Layout("", 20, rect, TextAnchor::UpperLeft, true).quads.empty());
    // Letters outside the atlas draw as '?'.
    EXPECT_EQ(font->Layout("\xE2\x82\xAC", 20, rect, TextAnchor::UpperLeft, true).quads.size(), 1u);
}

TEST(TextLayout, DecodesUtf8AndReplacesBadBytes) {
    // The two bytes carry the bits 0x03 and 0x29, and 0x03 shifted left by six plus 0x29 is 0xE9.
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9"), (std::vector<uint32_t>{'A', 0xE9}));
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), (std::vector<uint32_t>{0x20AC}));
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              (std::vector<uint32_t>{'?', 'b'}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{'?'})) << "cut short";
}

TEST(TextLayout, MissingOrBrokenFontFilesLoadAsNothing) {
    auto dir = std::filesystem::temp_directory_path() / "us_font_test";
    std::filesystem::create_directories(dir);
    auto junk = dir / "junk.ttf";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // font is loaded.
    std::ofstream(junk) << "not a font at all";
    EXPECT_EQ(Font::Load((dir / "absent.ttf").string()), nullptr);
    EXPECT_EQ(Font::Load(junk.string()), nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(UITest, TextOnACanvasReachesTheFrame) {
    if (!GlyphFont()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    Text* label = ui::CreateText("Label", canvas->transform(), Box(20, 500, 300, 40), "Wave 1", 24);
    engine.Frame();
    const RenderFrame& f = render.lastFrame();
    ASSERT_FALSE(f.overlayUi.empty());
    size_t glyphVerts = 0;
    for (const SpriteBatch& b : f.overlayUi)
        if (b.texture) glyphVerts += b.vertices.size();
    // "Wave 1" has six characters, but the space yields no quad.
    EXPECT_EQ(glyphVerts, 5u * 6) << "two triangles for each of the five glyphs";

    // The label is the only thing on the canvas, so hiding it must leave no batches at all.
    label->gameObject()->SetActive(false);
    engine.Frame();
    EXPECT_TRUE(render.lastFrame().overlayUi.empty());
}

}  // namespace
}  // namespace us::test
