/*
 * Checks how scripted mouse and touch input turns into events, hits and button states. A test
 * queues actions on the script, runs the frames that play them, and then reads the journal, asks
 * the UI system what lies under a point, or looks at a button. Actions take effect only as frames
 * run, so the number of frames has to reach the last one queued. Order matters throughout:
 * journals are compared entry by entry.
 */
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "tests/CaseNames.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

// A at (100..200, 100..200) with an icon child in its middle, B at (300..400, 100..200).
constexpr Vec2 kOverA{150, 150}, kOverIcon{150, 150}, kOverB{350, 150}, kNowhere{600, 500};

struct EventCase {
    const char* what;
    std::function<void(ScriptedInput&)> act;
    // After(n) counts from the frame in which the script was queued, not from the previous action,
    // so a last action at After(2) needs three frames.
    int frames;
    std::vector<std::string> want;
};

class PointerEvents : public UITest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(PointerEvents, ArriveInOrder) {
    const EventCase& c = GetParam();
    Image* a = Logged("A", Box(100, 100, 100, 100));
    Logged("B", Box(300, 100, 100, 100));
    // The icon covers 140..160 on both axes and so lies under kOverA as well as kOverIcon. What A
    // hears at that point has been passed up from the icon, which has no handlers.
    ui::CreateImage("Icon", a->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    c.act(script);
    engine.RunFrames(c.frames);
    EXPECT_EQ(journal, c.want) << c.what;
}

// The test library finds this through the argument's namespace and prints the case by its
// description instead of its raw bytes, so it has to stay beside EventCase.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    MouseAndTouch, PointerEvents,
    ::testing::Values(
        EventCase{"mouse click",
                  [](auto& s) { s.MoveMouse(kOverA).After(1).PressMouse(0).After(2).ReleaseMouse(0); },
                  4,
                  {"A.enter", "A.down", "A.up", "A.click"}},
        EventCase{"mouse leaves after the click",
                  [](auto& s) {
                      // The click does not end the hover; A hears the exit once the mouse really
                      // moves away in a later frame.
                      s.MoveMouse(kOverA).After(1).PressMouse(0).ReleaseMouse(0).After(3).MoveMouse(kNowhere);
                  },
                  5,
                  {"A.enter", "A.down", "A.up", "A.click", "A.exit"}},
        EventCase{"press and release in one frame",
                  [](auto& s) { s.MoveMouse(kOverA).PressMouse(0).ReleaseMouse(0); },
                  2,
                  {"A.enter", "A.down", "A.up", "A.click"}},
        EventCase{"released over another: up to the pressed one, no click",
                  [](auto& s) {
                      // The release belongs to A, which took the press, although the mouse is over
                      // B by then. A click needs both press and release over the same object, so
                      // neither gets one.
                      s.MoveMouse(kOverA).PressMouse(0).After(1).MoveMouse(kOverB).After(2).ReleaseMouse(0);
                  },
                  3,
                  {"A.enter", "A.down", "A.exit", "B.enter", "A.up"}},
        EventCase{"wandering off and back still clicks",
                  [](auto& s) {
                      // Only where the press and the release happen decides the click; leaving in
                      // between costs an exit and a second enter.
                      s.MoveMouse(kOverA).PressMouse(0).After(1).MoveMouse(kNowhere).After(2).MoveMouse(
                          kOverA);
                      s.After(3).ReleaseMouse(0);
                  },
                  4,
                  {"A.enter", "A.down", "A.exit", "A.enter", "A.up", "A.click"}},
        EventCase{"pressed outside, released over: only the enter",
                  [](auto& s) {
                      // A never took the press, so it hears neither the release nor a click.
                      s.MoveMouse(kNowhere).PressMouse(0).After(1).MoveMouse(kOverA).After(2).ReleaseMouse(0);
                  },
                  3,
                  {"A.enter"}},
        EventCase{"a child without handlers passes the events to its parent",
                  [](auto& s) { s.MoveMouse(kOverIcon).After(1).PressMouse(0).After(2).ReleaseMouse(0); },
                  3,
                  {"A.enter", "A.down", "A.up", "A.click"}},
        EventCase{"right button is not a press",
                  [](auto& s) { s.MoveMouse(kOverA).After(1).PressMouse(1).After(2).ReleaseMouse(1); },
                  3,
                  {"A.enter"}},
        EventCase{"touch tap, and the lifted finger leaves",
                  [](auto& s) { s.TouchDown(7, kOverA).After(2).TouchUp(7, kOverA); },
                  3,
                  {"A.enter#f", "A.down#f", "A.up#f", "A.click#f", "A.exit#f"}},
        EventCase{"touch down and up within one frame",
                  [](auto& s) { s.TouchDown(7, kOverB).TouchUp(7, kOverB); },
                  3,
                  {"B.enter#f", "B.down#f", "B.up#f", "B.click#f", "B.exit#f"}},
        EventCase{
            "touch slides off: no click",
            [](auto& s) { s.TouchDown(1, kOverA).After(1).TouchMove(1, kOverB).After(2).TouchUp(1, kOverB); },
            3,
            {"A.enter#f", "A.down#f", "A.exit#f", "B.enter#f", "A.up#f", "B.exit#f"}},
        EventCase{"a cancelled touch is released without a click",
                  [](auto& s) { s.TouchDown(1, kOverA).After(1).TouchCancel(1); },
                  2,
                  {"A.enter#f", "A.down#f", "A.up#f", "A.exit#f"}},
        EventCase{
            "two fingers press two objects",
            [](auto& s) {
                // Each finger keeps its own pressed object: the second lifts first and clicks B
                // while the first still holds A. A finger that lifts also leaves, so its exit
                // follows the click.
                s.TouchDown(1, kOverA).TouchDown(2, kOverB).After(1).TouchUp(2, kOverB).After(2).TouchUp(
                    1, kOverA);
            },
            3,
            {"A.enter#f", "A.down#f", "B.enter#f", "B.down#f", "B.up#f", "B.click#f", "B.exit#f", "A.up#f",
             "A.click#f", "A.exit#f"}}),
    PrintedCaseName());

struct HitCase {
    const char* what;
    Vec2 at;
    const char* want;  // null: nothing
};

TEST_F(UITest, RaycastFindsTheTopmostTarget) {
    // Back (0..400, 0..300) under Front (100..300, 100..200); Glass over both takes no
    // pointers; Hidden is inactive; Turned is a 100 x 20 bar turned upright at (600, 150);
    // a later canvas with a higher sorting order draws and hits over the first.
    Image* back = ui::CreateImage("Back", canvas->transform(), Box(0, 0, 400, 300));
    ui::CreateImage("Front", back->transform(), Box(100, 100, 200, 100));
    // It covers the whole screen and comes after Back, so it would be hit in place of Back and
    // Front if it took pointers.
    ui::CreateImage("Glass", canvas->transform(), Box(0, 0, 800, 600))->raycastTarget = false;
    ui::CreateImage("Hidden", canvas->transform(), Box(350, 250, 40, 40))->gameObject()->SetActive(false);
    Image* turned =
        ui::CreateImage("Turned", canvas->transform(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {600, 150}, {100, 20}});
    // The bar lay across 550..650 x 140..160 and now stands on 590..610 x 100..200. So (600, 195)
    // hits it only after the turn, and (640, 150) only before.
    turned->transform()->SetLocalRotation(math::Euler(0, 0, 90));
    Canvas* popup = ui::CreateCanvas("Popup", RenderMode::ScreenSpaceOverlay, 10);
    ui::CreateImage("Dialog", popup->transform(), Box(250, 150, 100, 100));
    // No frame has run yet, so the boxes have to be laid out before the first raycast.
    ui.LayoutAll();

    for (const HitCase& c : {
             HitCase{"bottom left of the back", {5, 5}, "Back"},
             HitCase{"child over its parent", {150, 150}, "Front"},
             HitCase{"edge pixels belong to the box", {100, 100}, "Front"},
             HitCase{"just outside the child", {99, 150}, "Back"},
             HitCase{"an inactive object is not hit", {360, 260}, "Back"},
             HitCase{"higher canvas wins", {280, 180}, "Dialog"},
             HitCase{"higher canvas over nothing", {340, 240}, "Dialog"},
             HitCase{"along the turned bar", {600, 195}, "Turned"},
             HitCase{"where the bar lay before the turn", {640, 150}, nullptr},
             HitCase{"empty screen", {700, 500}, nullptr},
             HitCase{"off screen", {-10, 10}, nullptr},
         }) {
        GameObject* hit = ui.Raycast(c.at);
        // A missing hit becomes the word nothing, so both sides compare as text and a failure
        // shows names.
        EXPECT_EQ(hit ? hit->name : std::string("nothing"), c.want ? c.want : "nothing") << c.what;
    }
}

TEST_F(UITest, PointerOverUiIsReportedPerPointer) {
    ui::CreateImage("Pad", canvas->transform(), Box(0, 0, 200, 200));
    script.MoveMouse({50, 50});
    engine.Frame();
    EXPECT_TRUE(ui.IsPointerOverGameObject(-1));
    EXPECT_FALSE(ui.IsPointerOverGameObject(0)) << "no finger yet";

    script.TouchDown(3, {100, 100}).TouchDown(4, {500, 500});
    engine.Frame();
    // The mouse is asked for as -1 and fingers by small numbers from 0: the touches queued as 3
    // and 4 are found at 0 and 1.
    EXPECT_TRUE(ui.IsPointerOverGameObject(0));
    EXPECT_FALSE(ui.IsPointerOverGameObject(1));

    script.TouchUp(3, {100, 100});
    engine.RunFrames(2);
    EXPECT_FALSE(ui.IsPointerOverGameObject(0)) << "a lifted finger is over nothing";
}

TEST_F(UITest, ButtonsClickOnlyWhenInteractableAndListenersComeAndGo) {
    Button* button = ui::CreateButton("Fire", canvas->transform(), Box(100, 100, 100, 40), "Fire");
    int first = 0, second = 0;
    int id = button->onClick.AddListener([&] { ++first; });
    button->onClick.AddListener([&] { ++second; });
    auto click = [&] {
        // Press and release fall in two successive frames, which is why two are run. The point is
        // the middle of the button's 100..200 x 100..140.
        script.MoveMouse({150, 120}).PressMouse(0).After(1).ReleaseMouse(0);
        engine.RunFrames(2);
    };
    click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    EXPECT_TRUE(button->onClick.RemoveListener(id));
    // The listener is already gone, so a second removal reports false and leaves the other
    // listener alone.
    EXPECT_FALSE(button->onClick.RemoveListener(id));
    click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    button->SetInteractable(false);
    click();
    // Pressing from code obeys the same switch as the pointer, so the count stays at 2 after both
    // attempts.
    button->Press();
    EXPECT_EQ(second, 2) << "not interactable";
    EXPECT_EQ(button->state(), Selectable::State::Disabled);
    button->SetInteractable(true);
    button->Press();
    EXPECT_EQ(second, 3);
}

struct TintCase {
    const char* what;
    std::function<void(ScriptedInput&)> act;
    int frames;
    Selectable::State state;
};

TEST_F(UITest, ButtonTintFollowsThePointer) {
    Button* button = ui::CreateButton("Tinted", canvas->transform(), Box(100, 100, 100, 40), "Go");
    // The cases share one button and one mouse and must stay in order: the last one releases the
    // press that the case before it left held.
    for (const TintCase& c : {
             TintCase{"untouched", [](auto& s) { s.MoveMouse(kNowhere); }, 1, Selectable::State::Normal},
             TintCase{"hovered",
                      [](auto& s) {
                          s.MoveMouse({150, 120});
                      },
                      1, Selectable::State::Highlighted},
             TintCase{"held down",
                      [](auto& s) {
                          s.MoveMouse({150, 120}).PressMouse(0);
                      },
                      1, Selectable::State::Pressed},
             TintCase{"released and left", [](auto& s) { s.ReleaseMouse(0).After(1).MoveMouse(kNowhere); }, 2,
                      Selectable::State::Normal},
         }) {
        c.act(script);
        engine.RunFrames(c.frames);
        EXPECT_EQ(button->state(), c.state) << c.what;
        // The last branch stands for Pressed, the one other state in the table; a case with a
        // further state would need its own colour here.
        Color want = c.state == Selectable::State::Normal        ? button->colors.normalColor
                     : c.state == Selectable::State::Highlighted ? button->colors.highlightedColor
                                                                 : button->colors.pressedColor;
        // Compared exactly after one or two frames, so the tint has to switch at once and not fade
        // towards its colour.
        EXPECT_EQ(button->targetGraphic->tint, want) << c.what;
    }
}

}  // namespace
}  // namespace us::test
