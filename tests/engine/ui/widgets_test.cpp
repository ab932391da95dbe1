/*
 * Drives sliders and toggles both by scripted mouse and by calls from code, and records what their
 * onValueChanged listeners hear. The pattern is the same throughout: queue input or call a setter,
 * run the frames if input is involved, then compare the value with the list of notifications. A
 * notification is expected only when the value really changes, and never from the setters without
 * notify.
 */
#include <functional>

#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/CaseNames.h"
#include "tests/engine/ui/UIFixture.h"

namespace us::test {
namespace {

// The slider spans x 100..300 at y 100..120, from 0 to 10.
struct SliderCase {
    const char* what;
    bool wholeNumbers;
    bool interactable;
    std::function<void(ScriptedInput&)> act;
    // Must be enough for the scripted input to play out.
    int frames;
    // All notifications in order, not just the last one; empty means the slider has to stay at its
    // start value of 5.
    std::vector<float> heard;
};

class SliderEvents : public UITest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderEvents, FollowThePointer) {
    const SliderCase& c = GetParam();
    Slider* slider = ui::CreateSlider("Slider", canvas->transform(), Box(100, 100, 200, 20), 0, 10, 5);
    slider->wholeNumbers = c.wholeNumbers;
    slider->SetInteractable(c.interactable);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    c.act(script);
    engine.RunFrames(c.frames);
    // Stops the test on a different count, since the loop below indexes both lists together.
    ASSERT_EQ(heard.size(), c.heard.size()) << c.what;
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_NEAR(heard[i], c.heard[i], 1e-4) << c.what << " #" << i;
    EXPECT_NEAR(slider->value(), c.heard.empty() ? 5.0f : c.heard.back(), 1e-4) << c.what;
}

// GoogleTest finds this by argument type and uses it to print a case; without it a failure would
// show the struct's raw bytes.
void PrintTo(const SliderCase& c, std::ostream* os) {
    *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, SliderEvents,
    ::testing::Values(
        SliderCase{"press a quarter along",
                   false,
                   true,
                   [](auto& s) {
                       // x 150 is 50 of 200 pixels along, a quarter of the range 0 to 10, hence
                       // 2.5.
                       s.MoveMouse({150, 110}).PressMouse(0);
                   },
                   1,
                   {2.5f}},
        SliderCase{
            "press and drag, then past the end",
            false,
            true,
            [](auto& s) {
                // x 250 gives 7.5. The drag then goes on to 420, beyond the end at 300, and the
                // value stops at 10.
                s.MoveMouse({150, 110}).PressMouse(0).After(1).MoveMouse({250, 115});
                // The last move comes after the release and would give 1 if the slider were still
                // being dragged.
                s.After(2).MoveMouse({420, 300}).After(3).ReleaseMouse(0).After(4).MoveMouse({120, 110});
            },
            5,
            {2.5f, 7.5f, 10}},
        SliderCase{"drag stays with the slider when the pointer leaves it",
                   false,
                   true,
                   [](auto& s) {
                       // The second position is left of and below the slider, yet the drag goes on
                       // and gives the lowest value.
                       s.MoveMouse({290, 110}).PressMouse(0).After(1).MoveMouse({0, 0});
                   },
                   2,
                   {9.5f, 0}},
        SliderCase{"pressing where the value is says nothing",
                   false,
                   true,
                   [](auto& s) {
                       // x 200 is the middle, which is 5, the value it already has.
                       s.MoveMouse({200, 110}).PressMouse(0);
                   },
                   1,
                   {}},
        SliderCase{"whole numbers round",
                   true,
                   true,
                   [](auto& s) {
                       // The two positions give 3.3 and 3.45. Both round to 3, so the second move
                       // changes nothing and only one value is heard.
                       s.MoveMouse({166, 110}).PressMouse(0).After(1).MoveMouse({169, 110});
                   },
                   2,
                   {3}},
        SliderCase{"not interactable",
                   false,
                   false,
                   [](auto& s) {
                       s.MoveMouse({150, 110}).PressMouse(0).After(1).MoveMouse({250, 110});
                   },
                   2,
                   {}},
        SliderCase{"dragging in from outside does nothing",
                   false,
                   true,
                   [](auto& s) {
                       // What counts is where the press began: crossing the slider with the button
                       // held does not take hold of it.
                       s.MoveMouse({50, 50}).PressMouse(0).After(1).MoveMouse({250, 110});
                   },
                   2,
                   {}}),
    PrintedCaseName());

TEST_F(UITest, SliderValuesFromCode) {
    Slider* slider = ui::CreateSlider("Slider", canvas->transform(), Box(100, 100, 200, 20), 0, 10, 0);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider->SetValue(4);
    slider->SetValue(4);
    slider->SetValue(99);
    slider->SetValue(-3);
    // Stores 6 silently, so the next call, which sets the middle of the range, is a real change to
    // 5.
    slider->SetValueWithoutNotify(6);
    slider->SetNormalizedValue(0.5f);
    // The second 4 is missing as no change; 99 and -3 arrive clamped to 10 and 0.
    EXPECT_EQ(heard, (std::vector<float>{4, 10, 0, 5}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);

    // The fill reaches the value and the handle sits on it.
    ui.LayoutAll();
    // Read only after the layout pass above, which places both parts for the value 5: half of 200
    // pixels filled, with the handle centred at 100 + 100.
    UIRect fill = slider->fillRect->WorldBox(), handle = slider->handleRect->WorldBox();
    EXPECT_FLOAT_EQ(fill.x, 100);
    EXPECT_FLOAT_EQ(fill.width, 100);
    EXPECT_FLOAT_EQ(handle.center().x, 200);
}

// The steps share one toggle and run in order, so each starts from the state the one before left,
// and heardSoFar grows over the whole test. Moving or adding a step changes what the later ones
// expect.
struct ToggleStep {
    const char* what;
    std::function<void(Toggle&, ScriptedInput&)> act;
    bool isOn;
    std::vector<bool> heardSoFar;
};

TEST_F(UITest, ToggleFlipsOnClickAndTellsRealChanges) {
    Toggle* toggle = ui::CreateToggle("Toggle", canvas->transform(), Box(100, 100, 30, 30), "Sound", true);
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    // Aims at the centre of the 30 x 30 box and lets go later than it presses, so the click needs
    // more than one frame.
    auto click = [](ScriptedInput& s) { s.MoveMouse({115, 115}).PressMouse(0).After(1).ReleaseMouse(0); };
    engine.Frame();
    ASSERT_TRUE(toggle->graphic->enabled());
    for (const ToggleStep& step : {
             ToggleStep{"a click turns it off", [&](Toggle&, auto&s) { click(s); }, false, {false}},
             ToggleStep{"another turns it on", [&](Toggle&, auto&s) { click(s); }, true, {false, true}},
             ToggleStep{"setting the same value is silent",
                        [](Toggle&t, auto&) { t.SetIsOn(true); },
                        true,
                        {false, true}},
             ToggleStep{"without notify is silent",
                        [](Toggle&t, auto&) { t.SetIsOnWithoutNotify(false); },
                        false,
                        {false, true}},
             ToggleStep{"from code", [](Toggle&t, auto&) { t.SetIsOn(true); }, true, {false, true, true}},
             ToggleStep{"pressed on, released off: no click",
                        [](Toggle&, auto&s) {
                            // The press lands on the toggle but the release does not, so the state
                            // and the list stay as they were.
                            s.MoveMouse({115, 115})
                                .PressMouse(0)
                                .After(1)
                                .MoveMouse({300, 300})
                                .After(2)
                                .ReleaseMouse(0);
                        },
                        true,
                        {false, true, true}},
             ToggleStep{"not interactable",
                        [&](Toggle&t, auto&s) {
                            // Never switched back on, so this step has to remain the last.
                            t.SetInteractable(false);
                            click(s);
                        },
                        true,
                        {false, true, true}},
         }) {
        step.act(*toggle, script);
        engine.RunFrames(3);
        EXPECT_EQ(toggle->isOn(), step.isOn) << step.what;
        // Checked after the silent setter too: the mark must follow the state even when no
        // listener is told.
        EXPECT_EQ(toggle->graphic->enabled(), step.isOn) << step.what << ": the check mark shows while on";
        EXPECT_EQ(heard, step.heardSoFar) << step.what;
    }
}

}  // namespace
}  // namespace us::test
