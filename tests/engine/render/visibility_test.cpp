/*
 * Checks two sides of culling: the messages a renderer's object gets when it comes into or leaves
 * view, and the positions each camera's view finally draws. Small components turn the callbacks
 * into journal entries or into scene changes made in the middle of a frame. Tables of steps change
 * the scene, run a frame and compare the result. The steps of the first table build on each other,
 * while the rows of the last one create and destroy their own boxes.
 */
#include <algorithm>
#include <functional>

#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

// Both callbacks write through the pointer without a check, so it has to be set before the object
// can first come into view.
class VisibilityLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void OnBecameVisible() override { journal->push_back(gameObject()->name + ".visible"); }
    void OnBecameInvisible() override { journal->push_back(gameObject()->name + ".invisible"); }
};

// One change to the scene and the exact journal expected from the frame after it; an empty list
// means that no message may arrive.
struct VisStep {
    const char* what;
    std::function<void(MeshRenderer& box, Camera& cam, Camera& second)> act;
    std::vector<std::string> heard;
};

TEST_F(RenderTest, RenderersTellWhenAnyCameraStartsOrStopsSeeingThem) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    Camera* second = MakeCamera({0, 0, 100}, {0, 0, 200}, "Untagged");
    // Kept out of the early steps, so that only the first camera decides what is visible until a
    // later step enables this one.
    second->SetEnabled(false);
    MeshRenderer* box = MakeBox({0, 0, 10});
    box->gameObject()->AddComponent<VisibilityLog>()->journal = &journal;
    const std::vector<std::string> shown{"Box.visible"}, hidden{"Box.invisible"}, none{};
    // The order of the rows matters, as they share one box and two cameras. The box left at z =
    // -10 is what the first camera finds when it turns round, for instance. Switching to shadows
    // only leaves the box counted as visible: that row hears nothing, and the message that it is
    // gone comes in the next row, when the camera is disabled.
    for (const VisStep& s : {
             VisStep{"first seen", [](auto&, auto&, auto&) {}, shown},
             VisStep{"still seen: no repeat",
                     [](auto&b, auto&, auto&) {
                         // Still in front of the camera, so the box has moved but its visibility
                         // has not changed.
                         b.transform()->SetPosition({1, 0, 12});
                     },
                     none},
             VisStep{"moved behind the camera",
                     [](auto&b, auto&, auto&) {
                         b.transform()->SetPosition({0, 0, -10});
                     },
                     hidden},
             VisStep{"the camera turns round",
                     [](auto&, auto&c, auto&) { c.transform()->LookAt(Vec3(0, 0, -1)); }, shown},
             VisStep{"renderer disabled", [](auto&b, auto&, auto&) { b.SetEnabled(false); }, hidden},
             VisStep{"renderer enabled", [](auto&b, auto&, auto&) { b.SetEnabled(true); }, shown},
             VisStep{"shadows only is not seen",
                     [](auto&b, auto&, auto&) { b.shadowCastingMode = ShadowCastingMode::ShadowsOnly; },
                     none},
             VisStep{"camera disabled, none left", [](auto&, auto&c, auto&) { c.SetEnabled(false); }, hidden},
             VisStep{"another camera sees it",
                     [](auto&b, auto&, auto&s) {
                         s.SetEnabled(true);
                         // The second camera stands at z = 100 and looks along +z, so the box is
                         // 50 ahead of it. The next row's layer distance of 20 then cuts the box
                         // off without moving anything.
                         b.transform()->SetPosition({0, 0, 150});
                     },
                     shown},
             VisStep{"past that camera's layer distance",
                     [](auto&, auto&, auto&s) { s.layerCullDistances[0] = 20; }, hidden},
             VisStep{"object deactivated while unseen",
                     [](auto&b, auto&, auto&) { b.gameObject()->SetActive(false); }, none},
         }) {
        // Cleared before the step acts, so the comparison covers this step's messages alone.
        journal.clear();
        s.act(*box, *cam, *second);
        engine.Frame();
        EXPECT_EQ(journal, s.heard) << s.what;
    }
}

TEST_F(RenderTest, AllComponentsOfTheObjectHearAndDestroyedOnesDoNot) {
    MakeCamera({0, 0, 0}, {0, 0, 1});
    MeshRenderer* a = MakeBox({0, 0, 10});
    a->gameObject()->name = "A";
    auto* first = a->gameObject()->AddComponent<VisibilityLog>();
    auto* second = a->gameObject()->AddComponent<VisibilityLog>();
    // Both logs share a journal under one object name, so two equal entries prove that both
    // components were called.
    first->journal = second->journal = &journal;
    // B stands behind the camera from the start, so it has no change to report in the first frame.
    MeshRenderer* b = MakeBox({0, 0, -10});
    b->gameObject()->name = "B";
    b->gameObject()->AddComponent<VisibilityLog>()->journal = &journal;
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.visible", "A.visible"}));

    journal.clear();
    // With one of A's two logs disabled, leaving the view should add a single entry where coming
    // into view added two.
    second->SetEnabled(false);
    a->transform()->SetPosition({0, 0, -10});
    Destroy(b->gameObject());
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.invisible"}))
        << "disabled components and destroyed objects";
    EXPECT_FALSE(a->isVisible());
}

// Runs `onSeen` (when set) as its object comes into a camera's view.
class OnSeen : public Component {
public:
    std::function<void()> onSeen;
    void OnBecameVisible() override {
        if (onSeen) onSeen();
    }
};

// When a case's step runs: before the frame the engine draws, before a frame built on its
// own, or in the frame, as the probe comes into view and its OnBecameVisible runs.
enum class When { BeforeFrame, BeforeOwnFrame, AsProbeIsSeen };

// The two lists hold the positions expected in the first and second camera's view, in rising x
// order to match the sorted result. An empty list means that the view draws no box.
struct RedrawCase {
    const char* what;
    When when;
    std::function<void(MeshRenderer& box, MeshRenderer& probe, Camera& first)> step;
    std::vector<Vec3> first, second;
    bool boxStartsDisabled = false;
};

// Each view draws where things are once the visibility callbacks have run: a box moved since
// the last frame, or by a callback in this one, is culled at its new place.
TEST_F(RenderTest, EachViewCullsWhatMovedAtItsNewPlace) {
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 1});
    // The cameras stand 100 apart on x and look the same way, so a box near one is outside the
    // other's view.
    Camera* second = MakeCamera({100, 0, 0}, {100, 0, 1}, "Untagged");
    // Depth settles the order of the views, and the check below relies on this camera being at
    // index 1.
    second->depth = 1;
    // The box and the probe differ in x, which gives the sort below a definite order when both are
    // drawn.
    const Vec3 boxAt{0, 0, 10}, probeAt{1, 0, 10}, behind{0, 0, -20}, secondSees{100, 0, 12};
    auto moveBox = [](Vec3 to) {
        // The target is captured by value, because the returned step runs long after this call's
        // parameter is gone.
        return [to](MeshRenderer& b, auto&, auto&) { b.transform()->SetPosition(to); };
    };
    // In the fourth row the box starts the frame in the first camera's view. The probe comes into
    // view, its callback moves the box to x = 100, and so the first view must draw the probe alone
    // and the second the box.
    for (const RedrawCase& c : {
             RedrawCase{"moved from one camera's view into the other's",
                        When::BeforeFrame,
                        moveBox(secondSees),
                        {},
                        {secondSees}},
             RedrawCase{"the same in a frame of one's own",
                        When::BeforeOwnFrame,
                        moveBox(secondSees),
                        {},
                        {secondSees}},
             RedrawCase{"moved out of every view in a frame of one's own",
                        When::BeforeOwnFrame,
                        moveBox(behind),
                        {},
                        {}},
             RedrawCase{"a callback moves a box into the other camera's view",
                        When::AsProbeIsSeen,
                        moveBox(secondSees),
                        {probeAt},
                        {secondSees}},
             RedrawCase{"a callback moves a box out of every view",
                        When::AsProbeIsSeen,
                        moveBox(behind),
                        {probeAt},
                        {}},
             RedrawCase{"a callback enables a box",
                        When::AsProbeIsSeen,
                        [](auto&b, auto&, auto&) { b.SetEnabled(true); },
                        {boxAt, probeAt},
                        {},
                        true},
             RedrawCase{"a callback moves the probe itself away",
                        When::AsProbeIsSeen,
                        [&](auto&, auto&p, auto&) { p.transform()->SetPosition(behind); },
                        {boxAt},
                        {}},
             RedrawCase{"a callback turns the camera away",
                        When::AsProbeIsSeen,
                        [](auto&, auto&, auto&cam) { cam.transform()->LookAt(Vec3(0, 0, -1)); },
                        {},
                        {}},
         }) {
        // A row may have turned this camera away, so its direction is restored before new boxes
        // are placed.
        first->transform()->LookAt(Vec3(0, 0, 1));
        MeshRenderer* box = MakeBox(boxAt);
        // The probe starts out of sight, so that moving it to probeAt later counts as coming into
        // view and fires the callback.
        MeshRenderer* probe = MakeBox({0, 0, -10});
        auto* hook = probe->gameObject()->AddComponent<OnSeen>();
        box->SetEnabled(!c.boxStartsDisabled);
        // This frame settles the starting state: the box has been culled at its old place, and the
        // step then has to overcome that result.
        engine.Frame();
        RenderFrame own;
        if (c.when == When::AsProbeIsSeen) {
            // Hooked up only after the settling frame. The captured references stay valid because
            // the callback runs in the frame drawn further down, within this pass of the loop.
            hook->onSeen = [&] { c.step(*box, *probe, *first); };
            probe->transform()->SetPosition(probeAt);
        } else {
            c.step(*box, *probe, *first);
        }
        if (c.when == When::BeforeOwnFrame)
            render.BuildFrame(own);
        else
            engine.Frame();
        const RenderFrame& f = c.when == When::BeforeOwnFrame ? own : render.lastFrame();
        // A fatal check, since the loop below indexes two views.
        ASSERT_EQ(f.views.size(), 2u) << c.what;
        for (size_t vi = 0; vi < 2; ++vi) {
            std::vector<Vec3> drawn;
            for (const MeshBatch& b : f.views[vi].opaque)
                for (const InstanceData& inst : b.instances)
                    drawn.push_back(Vec3(inst.model[3]));
            // The order of batches and instances is not part of what is tested, so positions are
            // sorted before comparing.
            std::sort(drawn.begin(), drawn.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; });
            EXPECT_EQ(drawn, vi == 0 ? c.first : c.second) << c.what << ", view " << vi;
        }
        // Removed at once, so that the next row's frames do not draw this row's boxes as well.
        DestroyImmediate(box->gameObject());
        DestroyImmediate(probe->gameObject());
    }
}

}  // namespace
}  // namespace us::test
