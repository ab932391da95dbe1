/*
 * Checks how a finger passes through the touch phases, how finger ids are given out, and how
 * touches and the mouse can stand in for each other. Tests queue steps on script, run frames and
 * compare what Input then reports, often as a snapshot of the whole touch list. A step without a
 * delay takes effect on the next frame, and an ended or canceled touch stays listed for one frame
 * before it goes.
 */
#include "tests/engine/input/InputFixture.h"

namespace us::test {
namespace {

using P = TouchPhase;

struct Seen {
    int id;
    P phase;
    Vec2 position;
    Vec2 delta;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Keeps the index order of GetTouch, so comparing with a literal list checks the number and order
// of touches as well as their values.
std::vector<Seen> Touches() {
    std::vector<Seen> out;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        out.push_back({t.fingerId, t.phase, t.position, t.deltaPosition});
    }
    return out;
}

TEST_F(InputTest, TouchGoesThroughItsPhases) {
    script.TouchDown(5, {10, 20});
    // Both delays count from here, not from the step before: the move lands on frame 2 and the
    // lift on frame 4. Frame 3 has no event and so reads Stationary. The lift also moves the
    // finger, giving a delta of {15, 30} - {15, 20} = {0, 10}.
    script.After(1).TouchMove(5, {15, 20});
    script.After(3).TouchUp(5, {15, 30});
    std::vector<std::vector<Seen>> frames;
    for (int i = 0; i < 5; ++i) {
        engine.Frame();
        frames.push_back(Touches());
    }
    EXPECT_EQ(frames, (std::vector<std::vector<Seen>>{
                          {{0, P::Began, {10, 20}, {0, 0}}},
                          {{0, P::Moved, {15, 20}, {5, 0}}},
                          {{0, P::Stationary, {15, 20}, {0, 0}}},
                          {{0, P::Ended, {15, 30}, {0, 10}}},
                          {},
                      }));
}

TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEnded) {
    script.TouchDown(1, {50, 50}).TouchUp(1, {52, 50});
    engine.Frame();
    // A touch shows one phase per frame, so the lift waits for the next one. The position is
    // already the later {52, 50}, but a touch that has just begun reports no delta.
    EXPECT_EQ(Touches(), (std::vector<Seen>{{0, P::Began, {52, 50}, {0, 0}}}));
    engine.Frame();
    EXPECT_EQ(Touches(), (std::vector<Seen>{{0, P::Ended, {52, 50}, {0, 0}}}));
    engine.Frame();
    EXPECT_TRUE(Touches().empty());
}

TEST_F(InputTest, FingerIdsAreTheLowestFreeAndReusedOnlyAfterTheLift) {
    script.TouchDown(100, {1, 1}).TouchDown(200, {2, 2});
    engine.Frame();
    // Lifting finger 0 while a third lands: the third may not take id 0 this frame.
    script.TouchUp(100, {1, 1}).TouchDown(300, {3, 3});
    engine.Frame();
    EXPECT_EQ(Touches(), (std::vector<Seen>{{0, P::Ended, {1, 1}, {0, 0}},
                                            {1, P::Stationary, {2, 2}, {0, 0}},
                                            {2, P::Began, {3, 3}, {0, 0}}}));
    script.TouchDown(400, {4, 4});
    engine.Frame();
    ASSERT_EQ(Input::touchCount(), 3);
    // Id 0 came free once the Ended frame was over, so the fourth finger takes it. It still sits
    // last in the list, at index 2: an index is not a finger id.
    EXPECT_EQ(Input::GetTouch(2).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(2).phase, P::Began);
}

TEST_F(InputTest, CancelAndUnknownFingers) {
    // Fingers 9 and 8 were not put down, so their move and lift must not create a touch.
    script.TouchDown(1, {1, 1}).TouchMove(9, {5, 5}).TouchUp(8, {5, 5});
    engine.Frame();
    script.TouchCancel(1);
    engine.Frame();
    EXPECT_EQ(Touches(), (std::vector<Seen>{{0, P::Canceled, {1, 1}, {0, 0}}}));
}

TEST_F(InputTest, SingleTouchModeIgnoresLaterFingers) {
    Input::multiTouchEnabled = false;
    script.TouchDown(1, {1, 1}).TouchDown(2, {2, 2});
    engine.Frame();
    // Finger 2 was ignored when it landed, so its move must neither start a touch nor disturb
    // finger 1.
    script.TouchMove(2, {3, 3});
    engine.Frame();
    EXPECT_EQ(Touches(), (std::vector<Seen>{{0, P::Stationary, {1, 1}, {0, 0}}}));
}

TEST_F(InputTest, MouseActsAsOneFingerWhenAsked) {
    Input::mouseAsTouch = true;
    script.MoveMouse({100, 100}).PressMouse(0);
    // With the button held, the pointer's step becomes the touch's delta: {110, 90} - {100, 100} =
    // {10, -10}.
    script.After(1).MoveMouse({110, 90});
    script.After(2).ReleaseMouse(0);
    engine.Frame();
    EXPECT_EQ(Touches(), (std::vector<Seen>{{0, P::Began, {100, 100}, {0, 0}}}));
    engine.Frame();
    EXPECT_EQ(Touches(), (std::vector<Seen>{{0, P::Moved, {110, 90}, {10, -10}}}));
    engine.Frame();
    EXPECT_EQ(Touches(), (std::vector<Seen>{{0, P::Ended, {110, 90}, {0, 0}}}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Right button is no finger.
    script.PressMouse(1);
    engine.Frame();
    engine.Frame();
    EXPECT_TRUE(Touches().empty());
}

TEST_F(InputTest, TouchesDriveTheMouseOnlyWhenAsked) {
    struct Case {
        bool simulate;
        bool mouseDown;
        Vec2 mouse;
    };
    // The false case has to run first: it expects the pointer still at {0, 0}, and the true case
    // moves it to {30, 40}. That is the first finger's position; the second one does not drive the
    // mouse.
    for (Case c : {Case{false, false, {0, 0}}, Case{true, true, {30, 40}}}) {
        Input::simulateMouseWithTouches = c.simulate;
        script.TouchDown(1, {30, 40}).TouchDown(2, {70, 80});
        engine.Frame();
        EXPECT_EQ(Input::GetMouseButtonDown(0), c.mouseDown);
        EXPECT_EQ(Input::mousePosition(), c.mouse);
        script.TouchUp(1, {30, 40}).TouchUp(2, {70, 80});
        engine.Frame();
        EXPECT_EQ(Input::GetMouseButtonUp(0), c.mouseDown);
        // Lets the ended touches leave the list, so the next case starts with no fingers down.
        engine.Frame();
    }
}

TEST_F(InputTest, TouchDeltaTimeCountsFromTheLastChange) {
    script.TouchDown(1, {0, 0});
    script.After(3).TouchMove(1, {1, 0});
    // The finger lands on frame 1 and moves on frame 4, so three frames of 1/60 s lie between. The
    // still frames do not restart the count.
    engine.RunFrames(4);
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 3.0f / 60.0f, 1e-4);
}

}  // namespace
}  // namespace us::test
