/*
 * Checks that colliders on UI rectangles report when they begin and stop overlapping. Tests move
 * or alter a collider, run a frame, and compare the journal that the ZoneLog components fill with
 * the exact calls expected. Overlap is remembered between frames, so what a step hears depends on
 * the state the step before it left behind.
 */
#include "engine/ui/Collider2D.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

class ZoneLog : public Component, public ITriggerHandler2D {
public:
    // Must be set before a frame can raise an event, because Note writes through it without a
    // check.
    std::vector<std::string>* journal = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override { Note("enter", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("exit", other); }

private:
    void Note(const char* what, Collider2D& other) {
        journal->push_back(gameObject()->name + "." + what + "(" + other.gameObject()->name + ")");
    }
};

struct OverlapStep {
    const char* what;
    Vec2 knob;  // screen position of the knob's bottom left corner
    std::vector<std::string> heard;
};

// The sprint zone is 100..200 x 400..500; the knob, 40 x 40, is dragged around in pixels.
TEST_F(UITest, OverlapsOfUiRectanglesRaiseEnterAndExitOnce) {
    Image* zone = ui::CreateImage("Zone", canvas->transform(), Box(100, 400, 100, 100));
    Image* knob = ui::CreateImage("Knob", canvas->transform(), Box(0, 0, 40, 40));
    for (Image* img : {zone, knob}) {
        img->gameObject()->AddComponent<Collider2D>();
        img->gameObject()->AddComponent<ZoneLog>()->journal = &journal;
    }
    // The steps follow on from one another, so an empty list means that nothing changed. At x =
    // 200 the knob's left edge meets the zone's right edge and still counts; 201 is out. At (61,
    // 361) its far corner is (101, 401), one pixel inside.
    for (const OverlapStep& s : {
             OverlapStep{"apart", {0, 0}, {}},
             OverlapStep{"in", {120, 420}, {"Zone.enter(Knob)", "Knob.enter(Zone)"}},
             OverlapStep{"still in", {150, 450}, {}},
             OverlapStep{"touching the edge still counts", {200, 450}, {}},
             OverlapStep{"out past the edge", {201, 450}, {"Zone.exit(Knob)", "Knob.exit(Zone)"}},
             OverlapStep{"in over the corner", {61, 361}, {"Zone.enter(Knob)", "Knob.enter(Zone)"}},
         }) {
        journal.clear();
        knob->transform()->SetPosition({s.knob.x, s.knob.y, 0});
        engine.Frame();
        EXPECT_EQ(journal, s.heard) << s.what;
    }
}

TEST_F(UITest, OverlapSizesOffsetsAndDisabledColliders) {
    Image* zone = ui::CreateImage("Zone", canvas->transform(), Box(100, 100, 100, 100));
    Image* knob = ui::CreateImage("Knob", canvas->transform(), Box(300, 100, 40, 40));
    auto* zoneCollider = zone->gameObject()->AddComponent<Collider2D>();
    auto* knobCollider = knob->gameObject()->AddComponent<Collider2D>();
    zone->gameObject()->AddComponent<ZoneLog>()->journal = &journal;
    engine.Frame();
    EXPECT_TRUE(journal.empty());

    // An offset collider reaches the knob while the rectangles stay apart.
    zoneCollider->offset = {150, 0};
    // Shifted by 150 the zone covers x from 250 to 350, which takes in the knob's 300 to 340.
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter(Knob)"}));

    // A smaller collider than the rectangle: centred on the pivot (bottom left here).
    journal.clear();
    zoneCollider->offset = {0, 0};
    // Centred on (100, 100), this covers 90 to 110 on both axes. The knob at x = 205 is clear of
    // it, while at 80 it reaches to 120 and overlaps again.
    zoneCollider->size = {20, 20};
    knob->transform()->SetPosition({205, 100, 0});
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.exit(Knob)"}));
    knob->transform()->SetPosition({80, 100, 0});
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.exit(Knob)", "Zone.enter(Knob)"}));

    journal.clear();
    knobCollider->SetEnabled(false);
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.exit(Knob)"})) << "a disabled collider leaves";
    knobCollider->SetEnabled(true);
    // This frame brings the overlap back, so that the knob is destroyed while the zone still
    // counts it as inside.
    engine.Frame();
    DestroyImmediate(knob->gameObject());
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.exit(Knob)", "Zone.enter(Knob)"}))
        << "a destroyed one goes without a call on a dead object";
}

}  // namespace
}  // namespace us::test
