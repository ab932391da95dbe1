// The UI keeps lists of what it walks and lays out only what changed; each change of the
// tree, of a component or of a rectangle must still reach what is hit and drawn.
#include <functional>

#include "engine/ui/Outline.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

struct Scene {
    Image* left;          // 0..200 x 0..200
    Image* right;         // 400..600 x 0..200
    Image* chip;          // under left, 10..60 x 10..60
    Image* flag;          // under right, through a stretched holder, in its top left corner
    Image* hidden;        // over both panels, inactive
    RectTransform* bare;  // 250..350 x 0..100, no graphic
    UISystem* ui;
};

struct ChangeCase {
    const char* what;
    std::function<void(Scene&)> change;
    bool frame;  // a frame runs between the change and the probe
    Vec2 at;
    const char* hit;
};

TEST_F(UITest, EveryChangeReachesWhatIsHitAndDrawn) {
    for (const ChangeCase& c : {
             ChangeCase{"an element moved to another panel",
                        [](Scene& s) { s.chip->transform()->SetParent(s.right->transform(), false); },
                        true,
                        {420, 20},
                        "Chip"},
             ChangeCase{"a panel that grows takes its corner child along",
                        [](Scene& s) {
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
        s.ui = &ui;
        s.left = ui::CreateImage("Left", canvas->transform(), Box(0, 0, 200, 200));
        s.right = ui::CreateImage("Right", canvas->transform(), Box(400, 0, 200, 200));
        s.chip = ui::CreateImage("Chip", s.left->transform(), Box(10, 10, 50, 50));
        RectTransform* holder =
            ui::CreateRect("Holder", s.right->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        s.flag = ui::CreateImage("Flag", holder->transform(), {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {20, 20}});
        s.hidden = ui::CreateImage("Hidden", canvas->transform(), Box(0, 0, 600, 200));
        s.hidden->gameObject()->SetActive(false);
        s.bare = ui::CreateRect("Bare", canvas->transform(), Box(250, 0, 100, 100));
        engine.Frame();

        c.change(s);
        if (c.frame) engine.Frame();
        GameObject* hit = ui.Raycast(c.at);
        EXPECT_EQ(hit ? hit->name : "nothing", c.hit) << c.what;
        engine.Frame();  // and drawing after the change walks only live graphics
        for (Image* i : {s.left, s.right, s.hidden})
            DestroyImmediate(i->gameObject());
        DestroyImmediate(s.bare->gameObject());
    }
}

}  // namespace
}  // namespace us::test
