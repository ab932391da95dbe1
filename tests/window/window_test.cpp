// The render demo in a real window: Xvfb with Mesa's software OpenGL, the game takes a
// screenshot of its scene, and pixel statistics of known regions of the picture say
// whether the world was lit and the UI's text was drawn.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "tests/window/VirtualDisplay.h"

namespace us::test {
namespace {
namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Rows counted from the top, as the file stores them.
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

struct Stats {
    double r = 0, g = 0, b = 0, luma = 0, lumaSpread = 0;
    double brightShare = 0;  // luma above 200
    double darkShare = 0;    // luma below 60
};

Stats Region(const Picture& p, int x0, int y0, int x1, int y1) {
    Stats s;
    double n = 0, sq = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* c = p.At(x, y);
            double l = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
            s.r += c[0];
            s.g += c[1];
            s.b += c[2];
            s.luma += l;
            sq += l * l;
            s.brightShare += l > 200;
            s.darkShare += l < 60;
            ++n;
        }
    s.r /= n;
    s.g /= n;
    s.b /= n;
    s.luma /= n;
    s.lumaSpread = std::sqrt(std::max(0.0, sq / n - s.luma * s.luma));
    s.brightShare /= n;
    s.darkShare /= n;
    return s;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("us_window_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the render demo at 1280 x 720 and reads back its screenshot.
    void TakeScreenshot(Picture& out) {
        VirtualDisplay x(1280, 720);
        if (x.display().empty()) GTEST_SKIP() << x.why() << "; the window test needs a virtual display";
        fs::path shot = dir / "demo.png";
        std::vector<std::string> env = GameEnvironment(x.display(), dir);
        pid_t game = Spawn({US_GAME_EXE, "--data-dir", (dir / "data").string(), "--demo", "render",
                            "--screenshot", shot.string(), "--frames", "30"},
                           env);
        ASSERT_GT(game, 0);
        ASSERT_EQ(WaitFor(game, 240), 0) << "the game failed or hung";
        int channels = 0;
        unsigned char* data = stbi_load(shot.c_str(), &out.width, &out.height, &channels, 3);
        ASSERT_NE(data, nullptr) << "no readable PNG at " << shot;
        out.rgb.assign(data, data + size_t(out.width) * size_t(out.height) * 3);
        stbi_image_free(data);
    }

    fs::path dir;
};

TEST_F(WindowTest, DemoScreenshotShowsALitSceneAndText) {
    Picture p;
    TakeScreenshot(p);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);

    // Regions of the demo's layout, in pixels from the top left.
    Stats ground = Region(p, 700, 640, 880, 715);  // grass in front, right of the near crate
    Stats farGround = Region(p, 1000, 250, 1180, 290);
    Stats sky = Region(p, 600, 130, 900, 170);       // above the horizon
    Stats title = Region(p, 30, 35, 560, 80);        // "UNDEAD SWEEP  render demo"
    Stats panel = Region(p, 30, 86, 560, 96);        // the title panel between its two lines
    Stats fireGlow = Region(p, 560, 400, 720, 430);  // ground lit by the fire's point light
    Stats whole = Region(p, 0, 0, 1280, 720);

    // Lit: the sun shades the grass green and bright enough, not black or one flat colour.
    EXPECT_GT(ground.luma, 70) << "the ground is dark: no sunlight, ambient light alone";
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);
    EXPECT_GT(farGround.luma, 70);
    EXPECT_GT(fireGlow.luma, ground.luma + 10) << "the point light adds to the sun";
    EXPECT_GT(whole.lumaSpread, 15) << "a scene, not a cleared screen";
    EXPECT_GT(sky.luma, 60) << "the sky gradient";
    EXPECT_GT(std::abs(sky.b - ground.b) + std::abs(sky.g - ground.g), 20) << "sky and ground differ";

    // Text: white glyphs on the dark title panel, and a panel without them beside.
    EXPECT_GT(title.brightShare, 0.04) << "no white text on the title panel";
    EXPECT_LT(title.brightShare, 0.5);
    EXPECT_GT(title.darkShare, 0.4) << "the panel behind the text";
    EXPECT_LT(panel.brightShare, 0.01);
    EXPECT_GT(panel.darkShare, 0.9);
}

}  // namespace
}  // namespace us::test
