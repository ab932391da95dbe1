// The UI keeps lists of what it walks and lays out only what changed; each change of the
// tree, of a component or of a rectangle must still reach what is hit and drawn.
#include <functional>

#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

// The elements one row of the table works on, built anew for each row. A change may destroy some
// of them, so the pointers are good only until it has run.
struct Scene {
    Image* left;          // 0..200 x 0..200
    Image* right;         // 400..600 x 0..200
    Image* chip;          // under left, 10..60 x 10..60
    Image* flag;          // under right, through a stretched holder, in its top left corner
    Image* hidden;        // over both panels, inactive
    RectTransform* bare;  // 250..350 x 0..100, no graphic
    // Lets a change run a layout pass of its own between two steps.
    UISystem* ui;
};

// One change and the probe that must notice it. Rows with frame set to false demand more: the
// raycast has to see the change with no frame run after it.
struct ChangeCase {
    const char* what;
    std::function<void(Scene&)> change;
    bool frame;  // a frame runs between the change and the probe
    Vec2 at;
    // The name of the object expected on top at that point.
    const char* hit;
};

TEST_F(UITest, EveryChangeReachesWhatIsHitAndDrawn) {
    for (const ChangeCase& c : {
             // Passing false keeps the chip's offsets within its parent, so 10..60 under the left
             // panel becomes 410..460 under the right one, and (420, 20) falls inside it.
             ChangeCase{"an element moved to another panel",
                        [](Scene& s) { s.chip->transform()->SetParent(s.right->transform(), false); },
                        true,
                        {420, 20},
                        "Chip"},
             ChangeCase{"a panel that grows takes its corner child along",
                        [](Scene& s) {
                            // The panel's top goes from 200 to 400, which carries the flag from
                            // 180..200 up to 380..400. The flag's own rectangle is never touched,
                            // and the holder between them only stretches, so the new size has to
                            // pass through two levels.
                            s.right->rectTransform()->SetSizeDelta({200, 400});
                        },
                        true,
                        {410, 390},
                        "Flag"},
             ChangeCase{
                 "a disabled graphic", [](Scene& s) { s.chip->SetEnabled(false); }, true, {20, 20}, "Left"},
             ChangeCase{"a destroyed element",
                        [](Scene& s) { Destroy(s.chip->gameObject()); },
                        true,
                        {20, 20},
                        "Left"},
             ChangeCase{"an element destroyed at once",
                        [](Scene& s) { DestroyImmediate(s.chip->gameObject()); },
                        false,
                        {20, 20},
                        "Left"},
             ChangeCase{"a panel shown within the frame is hit at once",
                        [](Scene& s) { s.hidden->gameObject()->SetActive(true); },
                        false,
                        {20, 20},
                        "Hidden"},
             ChangeCase{"an outline switched off, then destroyed unseen",
                        [](Scene& s) {
                            auto* o = s.chip->gameObject()->AddComponent<Outline>();
                            // The passes before and after the switch-off let the UI take the
                            // outline in and then find it disabled, so that it is destroyed in a
                            // state already laid out. The chip beneath must survive all this and
                            // still be hit.
                            s.ui->LayoutAll();
                            o->SetEnabled(false);
                            s.ui->LayoutAll();
                            Destroy(o);
                        },
                        true,
                        {20, 20},
                        "Chip"},
             ChangeCase{"a graphic added to a bare rectangle",
                        [](Scene& s) { s.bare->gameObject()->AddComponent<Image>(); },
                        true,
                        {300, 50},
                        "Bare"},
         }) {
        Scene s;
        // The fixture's member and the namespace share a name. In front of a scope operator C++
        // looks only for namespaces and types, so the calls below still reach the namespace.
        s.ui = &ui;
        s.left = ui::CreateImage("Left", canvas->transform(), Box(0, 0, 200, 200));
        s.right = ui::CreateImage("Right", canvas->transform(), Box(400, 0, 200, 200));
        s.chip = ui::CreateImage("Chip", s.left->transform(), Box(10, 10, 50, 50));
        RectTransform* holder =
            ui::CreateRect("Holder", s.right->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        s.flag = ui::CreateImage("Flag", holder->transform(), {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {20, 20}});
        // Made after both panels and the chip so that it lies over them: once shown, it has to win
        // the probe at (20, 20).
        s.hidden = ui::CreateImage("Hidden", canvas->transform(), Box(0, 0, 600, 200));
        s.hidden->gameObject()->SetActive(false);
        s.bare = ui::CreateRect("Bare", canvas->transform(), Box(250, 0, 100, 100));
        // The scene must have been through a frame before the change. Otherwise the UI would meet
        // the changed tree for the first time, and nothing kept from before could turn out stale.
        engine.Frame();

        c.change(s);
        if (c.frame) engine.Frame();
        GameObject* hit = ui.Raycast(c.at);
        // A null hit reads as "nothing", so a miss fails with a readable name instead of a crash.
        EXPECT_EQ(hit ? hit->name : "nothing", c.hit) << c.what;
        engine.Frame();  // and drawing after the change walks only live graphics
        // The chip is left out because two rows have already destroyed it, which makes its pointer
        // unusable here. The canvas outlives the row, so whatever stayed on it would lie in the
        // way of the next row's probe.
        for (Image* i : {s.left, s.right, s.hidden})
            DestroyImmediate(i->gameObject());
        DestroyImmediate(s.bare->gameObject());
    }
}

// Graphics keep their triangles from frame to frame; whatever they follow from must still
// show in the next frame, exactly as a graphic drawn anew would show it.
struct Drawing {
    // What one redraw row may alter. The parts depend on each other: the panel's rectangle decides
    // where the others lie and how they are clipped.
    Image* panel;  // masks what lies under it
    Image* chip;   // outlined, stretched over the panel's lower left quarter
    Image* bar;    // a filled sprite
    Text* label;   // outlined
    // The same sprite the bar shows, held here so that a row can edit it without assigning it to
    // the bar again.
    std::shared_ptr<Sprite> picture;
    Canvas* canvas;
};

struct RedrawCase {
    const char* what;
    std::function<void(Drawing&)> change;
    // Set on rows that are passed over when the font has no glyphs.
    bool needsGlyphs;
};

// Exact and in order: textures are compared by identity and floats without tolerance, so a redraw
// must reproduce each vertex to the same value. The sizes are compared first, which keeps the
// indexing of b within its bounds.
bool SameBatches(const std::vector<SpriteBatch>& a, const std::vector<SpriteBatch>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].texture != b[i].texture || a[i].vertices.size() != b[i].vertices.size()) return false;
        for (size_t k = 0; k < a[i].vertices.size(); ++k) {
            const SpriteVertex &p = a[i].vertices[k], &q = b[i].vertices[k];
            if (p.position != q.position || p.uv != q.uv || p.color != q.color) return false;
        }
    }
    return true;
}

// Each row makes two comparisons. The picture must differ after the change, which shows that the
// kept triangles were not simply reused, and it must equal one drawn from scratch, which shows
// that no part of it stayed old.
TEST_F(UITest, EveryChangeOfAGraphicShowsInTheNextFrame) {
    const bool glyphs = Font::Default()->hasGlyphs();
    for (const RedrawCase& c : {
             RedrawCase{"a text changed", [](Drawing& d) { d.label->text = "Wave 12"; }, true},
             RedrawCase{"a text's size changed", [](Drawing& d) { d.label->fontSize = 30; }, true},
             RedrawCase{"a text aligned otherwise",
                        [](Drawing& d) { d.label->alignment = TextAnchor::MiddleRight; }, true},
             RedrawCase{"the canvas scaled", [](Drawing& d) { d.canvas->scaleFactor = 1.5f; }, true},
             RedrawCase{"a rect moved",
                        [](Drawing& d) {
                            d.chip->rectTransform()->SetAnchoredPosition({7, 3});
                        },
                        false},
             RedrawCase{"an element moved by its transform",
                        [](Drawing& d) {
                            // Goes through the transform and not through the rectangle's anchored
                            // position, so both ways of moving an element are covered.
                            d.chip->transform()->SetLocalPosition({-40, -20, 0});
                        },
                        false},
             RedrawCase{"a colour faded", [](Drawing& d) { d.chip->color.a = 0.4f; }, false},
             RedrawCase{"a tint put on",
                        [](Drawing& d) {
                            d.chip->tint = {0.5f, 0.5f, 0.5f, 1};
                        },
                        false},
             RedrawCase{"a parent moved",
                        [](Drawing& d) {
                            d.panel->rectTransform()->SetAnchoredPosition({50, -10});
                        },
                        false},
             RedrawCase{"a parent grown",
                        [](Drawing& d) {
                            // The chip is stretched over half the panel less 20, so it shrinks
                            // from 130 x 80 to 110 x 70 although nothing on the chip itself is
                            // set.
                            d.panel->rectTransform()->SetSizeDelta({260, 180});
                        },
                        false},
             RedrawCase{"a parent turned",
                        [](Drawing& d) {
                            d.panel->transform()->SetLocalRotation(math::AngleAxis(30, math::kForward));
                        },
                        false},
             RedrawCase{"an outline moved out",
                        [](Drawing& d) {
                            d.chip->GetComponent<Outline>()->effectDistance = {3, -3};
                        },
                        false},
             RedrawCase{"an outline recoloured",
                        [](Drawing& d) {
                            d.chip->GetComponent<Outline>()->effectColor = {1, 0, 0, 1};
                        },
                        false},
             RedrawCase{"a sprite's region changed in place",
                        [](Drawing& d) {
                            // The bar still points at the same sprite, so comparing sprite
                            // pointers alone would miss this change.
                            d.picture->uvMax = {0.5f, 0.5f};
                        },
                        false},
             RedrawCase{"a sprite swapped",
                        [](Drawing& d) { d.bar->sprite = Sprite::Create(std::make_shared<Texture2D>(2, 2)); },
                        false},
             RedrawCase{"a bar filled further", [](Drawing& d) { d.bar->SetFillAmount(0.8f); }, false},
             RedrawCase{"a bar filled from its other end", [](Drawing& d) { d.bar->fillOrigin = 1; }, false},
             RedrawCase{"a bar filled otherwise",
                        [](Drawing& d) { d.bar->fillMethod = Image::FillMethod::Radial360; }, false},
             RedrawCase{"the mask narrowed",
                        [](Drawing& d) {
                            // At a width of 120 the panel ends before the bar begins at 160, so
                            // the mask cuts the bar away. The chip narrows too, from 130 to 40.
                            d.panel->rectTransform()->SetSizeWithCurrentAnchors(
                                RectTransform::Axis::Horizontal, 120);
                        },
                        false},
             RedrawCase{"the screen resized", [](Drawing&) { Screen::width = 1000; }, false},
         }) {
        if (c.needsGlyphs && !glyphs) continue;
        // Screen and canvas outlast a row, and two rows leave them altered: one sets the width to
        // 1000, another the scale to 1.5. Both are put back before the scene is built.
        Screen::width = 800;
        Drawing d;
        d.canvas = canvas;
        canvas->scaleFactor = 1;
        // Anchored to the middle of the canvas, so that a wider screen moves it: from 800 to 1000
        // its centre shifts by 100.
        d.panel =
            ui::CreateImage("Panel", canvas->transform(),
                            {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200}}, {0, 0, 1, 1});
        d.panel->gameObject()->AddComponent<RectMask2D>();
        d.chip = ui::CreateImage("Chip", d.panel->transform(),
                                 {{0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {-20, -20}}, {0, 1, 0, 1});
        d.chip->gameObject()->AddComponent<Outline>();
        d.picture = Sprite::Create(std::make_shared<Texture2D>(4, 4));
        d.bar = ui::CreateImage("Bar", d.panel->transform(), Box(160, 20, 120, 20));
        d.bar->sprite = d.picture;
        d.bar->type = Image::Type::Filled;
        // Less than full on purpose: a completely filled bar would look the same from either end,
        // and those rows would show no difference.
        d.bar->SetFillAmount(0.3f);
        d.label = ui::CreateText("Label", d.panel->transform(), Box(10, 150, 200, 40), "Wave 1", 24);
        d.label->gameObject()->AddComponent<Outline>();
        engine.Frame();
        engine.Frame();  // drawn from what was kept
        // A copy, because the frames that follow replace what lastFrame gives.
        const std::vector<SpriteBatch> before = render.lastFrame().overlayUi;

        c.change(d);
        engine.Frame();
        const std::vector<SpriteBatch> after = render.lastFrame().overlayUi;
        EXPECT_FALSE(SameBatches(before, after)) << c.what << ": the change shows";
        // Hidden and shown again, every graphic is drawn anew.
        d.panel->gameObject()->SetActive(false);
        // This frame must run while the panel is inactive. Switching it off and on with no frame
        // between could leave the kept triangles in use, and the last comparison would prove
        // nothing.
        engine.Frame();
        d.panel->gameObject()->SetActive(true);
        engine.Frame();
        EXPECT_TRUE(SameBatches(after, render.lastFrame().overlayUi)) << c.what << ": as drawn anew";
        DestroyImmediate(d.panel->gameObject());
    }
}

}  // namespace
}  // namespace us::test
