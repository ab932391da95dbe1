/*
 * Checks the camera's conversions between screen and world, the choice of the main camera, and
 * what is culled by distance, layer mask and view. Most tests run a table of cases through one
 * camera and compare with values worked out by hand, while the round trip checks the conversions
 * against each other. Visibility is asked of the camera directly, and the layer distances are also
 * checked through a drawn frame.
 */
#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

struct Pose {
    const char* what;
    Vec3 at;
    Vec3 lookAt;
    float fov;
    int width, height;
};

const Pose kPoses[] = {
    {"level, looking ahead", {0, 0, 0}, {0, 0, 10}, 60, 800, 600},
    {"above, looking down at a slant", {0, 7.5f, -15}, {0, 1, 0}, 55, 1280, 720},
    {"wide lens, portrait screen", {3, 2, 1}, {-4, 0, 8}, 100, 720, 1280},
    {"narrow lens, looking back", {-2, 1, 5}, {-2, 1.5f, -5}, 20, 640, 480},
};

TEST_F(RenderTest, ScreenPointsAndWorldPointsRoundTrip) {
    // The screen size is set before the camera is used, since the conversions depend on it as well
    // as on the field of view.
    for (const Pose& p : kPoses) {
        Screen::width = p.width;
        Screen::height = p.height;
        Camera* cam = MakeCamera(p.at, p.lookAt);
        cam->fieldOfView = p.fov;
        // Pixels count from the bottom left: two bottom corners, the middle, a point near the top
        // left and one off centre, so that swapped or flipped axes show up.
        for (Vec2 px : {Vec2(0, 0), Vec2(float(p.width) / 2, float(p.height) / 2), Vec2(float(p.width), 0),
                        Vec2(13, float(p.height) - 7), Vec2(float(p.width) * 0.8f, float(p.height) * 0.3f)}) {
            Ray r = cam->ScreenPointToRay(px);
            EXPECT_NEAR(glm::length(r.direction), 1, 1e-5) << p.what;
            for (float along : {1.0f, 7.0f, 40.0f}) {
                // Any point along the ray must land on the pixel it came from, with its depth in
                // z. That depth is what lets the way back find the same point.
                Vec3 s = cam->WorldToScreenPoint(r.GetPoint(along));
                EXPECT_NEAR(s.x, px.x, 0.02f) << p.what << " pixel " << px.x << "," << px.y;
                EXPECT_NEAR(s.y, px.y, 0.02f) << p.what << " pixel " << px.x << "," << px.y;
                EXPECT_GT(s.z, 0) << p.what;
                Vec3 back = cam->ScreenToWorldPoint(s);
                // The allowance grows with distance, as rounding errors do: 0.001 at 1 unit, 0.04
                // at 40.
                EXPECT_NEAR(glm::distance(back, r.GetPoint(along)), 0, 1e-3f * along) << p.what;
            }
        }
        // The middle of the screen looks along the camera's forward axis, from the near plane.
        Ray mid = cam->ScreenPointToRay(Vec2(float(p.width) / 2, float(p.height) / 2));
        EXPECT_NEAR(glm::dot(mid.direction, glm::normalize(p.lookAt - p.at)), 1, 1e-5) << p.what;
        EXPECT_NEAR(glm::distance(mid.origin, p.at), cam->nearClipPlane, 1e-4) << p.what;
        // Removed at once, so that the next pose starts without this camera.
        DestroyImmediate(cam->gameObject());
    }
}

struct ProjectCase {
    const char* what;
    Vec3 world;
    Vec3 screen;  // pixels, and depth along the view
};

TEST_F(RenderTest, WorldToScreenPointOnASquareScreen) {
    // At the origin looking along +z, 90 degrees on a 600 x 600 screen: z = 1 spans the screen.
    Screen::width = 600;
    Screen::height = 600;
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    // At 90 degrees the view reaches as far sideways as it is deep. A point at x = 1, z = 4 is a
    // quarter of the way to the edge: 300 + 300 / 4 = 375.
    cam->fieldOfView = 90;
    for (const ProjectCase& c : {
             ProjectCase{"straight ahead", {0, 0, 5}, {300, 300, 5}},
             ProjectCase{"right edge", {1, 0, 1}, {600, 300, 1}},
             ProjectCase{"top edge: y is up", {0, 2, 2}, {300, 600, 2}},
             ProjectCase{"bottom left corner", {-3, -3, 3}, {0, 0, 3}},
             ProjectCase{"halfway right", {1, 0, 4}, {375, 300, 4}},
             ProjectCase{"off screen to the left", {-2, 0, 1}, {-300, 300, 1}},
         }) {
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 1e-2) << c.what;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4) << c.what;
    }
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";
    // The viewport runs from 0 to 1 whatever the screen size, so the top right corner of the view
    // gives 1 on both axes.
    Vec3 vp = cam->WorldToViewportPoint({1, 1, 1});
    EXPECT_NEAR(vp.x, 1, 1e-5);
    EXPECT_NEAR(vp.y, 1, 1e-5);
}

TEST_F(RenderTest, TheMainCameraIsTheEnabledOneTaggedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* side = MakeCamera({5, 0, 0}, {0, 0, 0}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is not the main one";
    Camera* main = MakeCamera({0, 0, -5}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), main);
    side->depth = -1;
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{side, main})) << "by depth";
    // Two separate ways to lose the role: here the component is switched off, further down its
    // whole object.
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main->SetEnabled(true);
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main->gameObject()->SetActive(true);
    // Unlike the immediate kind, this leaves the removal to the frame, so one runs before the
    // check.
    Destroy(main->gameObject());
    engine.Frame();
    EXPECT_EQ(Camera::main(), nullptr);
}

struct CullCase {
    const char* what;
    int layer;
    float layerDistance;  // 0: the far plane
    float farClip;
    float objectDistance;
    bool seen;
};

TEST_F(RenderTest, LayersCullAtTheirOwnDistances) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    for (const CullCase& c : {
             CullCase{"no layer distance: the far plane", 0, 0, 100, 90, true},
             CullCase{"beyond the far plane", 0, 0, 100, 120, false},
             CullCase{"within the layer's distance", 9, 30, 100, 25, true},
             CullCase{"beyond the layer's distance", 9, 30, 100, 40, false},
             CullCase{"another layer keeps the far plane", 8, 0, 100, 40, true},
             CullCase{"a layer distance past the far plane is capped", 9, 500, 100, 120, false},
             CullCase{"the box's near face counts, not its centre", 9, 30, 100, 30.4f, true},
         }) {
        // Clears the distances left by the case before, then sets layer 9 alone. Cases on other
        // layers keep 0 and so use the far plane.
        cam->layerCullDistances = {};
        cam->layerCullDistances[9] = c.layerDistance;
        cam->farClipPlane = c.farClip;
        // The box is one unit deep, so its near face lies half a unit closer: at 30.4 it starts at
        // 29.9, just within a limit of 30.
        MeshRenderer* box = MakeBox({0, 0, c.objectDistance}, nullptr, c.layer);
        EXPECT_EQ(cam->Sees(box->bounds(), c.layer), c.seen) << c.what;
        engine.Frame();
        // The frame has to agree with the direct question above, so the renderer's own flag is
        // checked after drawing.
        EXPECT_EQ(box->isVisible(), c.seen) << c.what;
        DestroyImmediate(box->gameObject());
    }
    // Every layer but 4 stays on. The two boxes stand in the same place, so the layer alone
    // decides.
    cam->cullingMask = ~(1 << 4);
    EXPECT_FALSE(cam->Sees(MakeBox({0, 0, 5}, nullptr, 4)->bounds(), 4)) << "masked out";
    EXPECT_TRUE(cam->Sees(MakeBox({0, 0, 5}, nullptr, 3)->bounds(), 3));
}

struct FrustumCase {
    const char* what;
    Vec3 at;
    bool seen;
};

TEST_F(RenderTest, BoxesOutsideTheViewAreNotSeen) {
    // At a depth of 10 the view reaches 10 * tan(30) = 5.77 up and 4/3 of that, 7.70, sideways.
    // The box at x = 7.9 starts at 7.4 and crosses the edge; the one at y = 7 starts at 6.5 and is
    // outside.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});  // 60 degrees, 4:3
    for (const FrustumCase& c : {
             FrustumCase{"ahead", {0, 0, 10}, true},
             FrustumCase{"behind", {0, 0, -10}, false},
             FrustumCase{"far to the side", {30, 0, 10}, false},
             FrustumCase{"half out of the right edge", {7.9f, 0, 10}, true},
             FrustumCase{"above the top edge", {0, 7, 10}, false},
             FrustumCase{"inside the near plane", {0, 0, 0.1f}, true},
         }) {
        MeshRenderer* box = MakeBox(c.at);
        EXPECT_EQ(cam->Sees(box->bounds(), 0), c.seen) << c.what;
        DestroyImmediate(box->gameObject());
    }
}

}  // namespace
}  // namespace us::test
