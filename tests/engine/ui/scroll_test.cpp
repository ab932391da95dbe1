// A scroll view: its window clips the list it shows (drawing and pointer hits), the wheel
// and ScrollTo move the list within its ends.
#include <algorithm>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

// A window at (100..300, 100..300) over a list of ten 100-pixel rows, the first at its top.
struct Scroll : UITest {
    ScrollRect* scroll = nullptr;
    std::vector<Image*> rows;
    Scroll() {
        Image* window = ui::CreateImage("Window", canvas->transform(), Box(100, 100, 200, 200), {0, 0, 0, 1});
        window->gameObject()->AddComponent<RectMask2D>();
        RectTransform* content = ui::CreateRect("Content", window->transform(),
                                                {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000}});
        for (int i = 0; i < 10; ++i)
            rows.push_back(Logged("Row" + std::to_string(i),
                                  {{0, 1}, {1, 1}, {0.5f, 1}, {0, -100.0f * float(i)}, {0, 100}},
                                  content->transform()));
        scroll = window->gameObject()->AddComponent<ScrollRect>();
        scroll->viewport = window->rectTransform();
        scroll->content = content;
        engine.RunFrames(1);
    }
    // The drawn box of everything, in pixels.
    UIRect Drawn() {
        engine.RunFrames(1);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const SpriteBatch& b : render.lastFrame().overlayUi)
            for (const SpriteVertex& v : b.vertices) {
                x0 = std::min(x0, v.position.x);
                y0 = std::min(y0, v.position.y);
                x1 = std::max(x1, v.position.x);
                y1 = std::max(y1, v.position.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_F(Scroll, TheWindowClipsDrawingAndPointers) {
    UIRect drawn = Drawn();
    EXPECT_FLOAT_EQ(drawn.y, 100);
    EXPECT_FLOAT_EQ(drawn.height, 200) << "rows below the window are cut off";
    // Row 3 lies below the window at (150, 50): a click there reaches nothing.
    script.MoveMouse({150, 50}).After(1).PressMouse(0).ReleaseMouse(0);
    engine.RunFrames(3);
    EXPECT_TRUE(journal.empty());
    script.MoveMouse({150, 250}).After(1).PressMouse(0).ReleaseMouse(0);
    engine.RunFrames(3);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Row0.click"), journal.end());
}

TEST_F(Scroll, TheWheelAndScrollToMoveTheListWithinItsEnds) {
    script.MoveMouse({150, 200}).After(1).Scroll({0, -2});
    engine.RunFrames(3);
    EXPECT_FLOAT_EQ(scroll->offset(), 2 * scroll->wheelStep);
    scroll->SetOffset(5000);
    EXPECT_FLOAT_EQ(scroll->offset(), 800) << "the last row at the window's bottom";
    scroll->SetOffset(0);
    engine.RunFrames(1);
    scroll->ScrollTo(rows[4]->rectTransform());
    engine.RunFrames(1);
    UIRect row = rows[4]->rectTransform()->WorldBox();
    EXPECT_FLOAT_EQ(row.y, 100) << "just inside the window's bottom";
    EXPECT_FLOAT_EQ(scroll->offset(), 300);
}

}  // namespace
}  // namespace us::test
