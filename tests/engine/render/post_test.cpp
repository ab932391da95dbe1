/*
 * Steps the engine through whole frames and reads back the blood and vignette values carried by
 * the last drawn frame. Blood is driven through static fields of BloodOverlay, so each row resets
 * them before setting its own; the vignette comes from a component on the camera. Draw call counts
 * then show what the two effects cost together.
 */
#include "engine/render/BloodOverlay.h"
#include "engine/render/PostProcessProfile.h"
#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

struct BloodCase {
    const char* what;
    float amount, minimum, fadePerSecond, timeScale;
    int frames;  // of 1/60 s
    float want;
};

TEST_F(RenderTest, BloodOverlayFadesTowardsItsMinimum) {
    MakeCamera({0, 0, 0}, {0, 0, 1});
    // Thirty frames are half a second, so the first row loses 0.5 * 0.5 and ends at 0.75. The row
    // that starts at 3 ends at 1 - 0.6 * 0.5 = 0.7; fading from 3 itself would leave 2.7.
    for (const BloodCase& c : {
             BloodCase{"half a second at 0.5 per second", 1, 0, 0.5f, 1, 30, 0.75f},
             BloodCase{"down to nothing", 1, 0, 0.5f, 1, 180, 0},
             BloodCase{"stops at the minimum", 1, 0.3f, 0.5f, 1, 180, 0.3f},
             BloodCase{"below the minimum rises to it at once", 0.1f, 0.4f, 0.5f, 1, 1, 0.4f},
             BloodCase{"more than full is held at one, then fades", 3, 0, 0.6f, 1, 30, 0.7f},
             BloodCase{"a minimum above one is held at one", 0, 2, 0.5f, 1, 1, 1},
             BloodCase{"scaled time: slow motion fades slower", 1, 0, 0.5f, 0.5f, 60, 0.75f},
             BloodCase{"paused, nothing fades", 0.8f, 0, 0.5f, 0, 60, 0.8f},
         }) {
        BloodOverlay::Reset();
        BloodOverlay::amount = c.amount;
        BloodOverlay::minimumAmount = c.minimum;
        BloodOverlay::fadePerSecond = c.fadePerSecond;
        Time::timeScale = c.timeScale;
        engine.RunFrames(c.frames);
        // The tolerance absorbs rounding over up to 180 frames, yet one frame too many still
        // shows: at 0.5 per second a frame fades 0.0083.
        EXPECT_NEAR(BloodOverlay::amount, c.want, 1e-3) << c.what;
        EXPECT_NEAR(render.lastFrame().bloodAmount, c.want, 1e-3) << c.what << ": the frame draws it";
    }
    Time::timeScale = 1;
}

TEST_F(RenderTest, VignetteComesFromTheMainCamerasProfile) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    engine.Frame();
    EXPECT_EQ(render.lastFrame().vignetteIntensity, 0) << "no profile";
    auto* pp = cam->gameObject()->AddComponent<PostProcessProfile>();
    pp->vignette.intensity = 0.4f;
    engine.Frame();
    EXPECT_EQ(render.lastFrame().vignetteIntensity, 0) << "not enabled";
    // Baseline for the pass count, taken with the profile present but switched off.
    int without = render.stats().drawCalls;

    VignetteSettings v = pp->vignette;
    v.enabled = true;
    v.intensity = 1.7f;
    v.color = {0.5f, 0, 0, 1};
    pp->vignette = v;
    engine.Frame();
    EXPECT_EQ(render.lastFrame().vignetteIntensity, 1) << "held within 0..1";
    EXPECT_EQ(render.lastFrame().vignetteColor, v.color);
    EXPECT_EQ(render.stats().drawCalls, without + 1) << "one full-screen pass";

    // Blood shares that pass.
    BloodOverlay::amount = 0.5f;
    engine.Frame();
    EXPECT_EQ(render.stats().drawCalls, without + 1);
}

}  // namespace
}  // namespace us::test
