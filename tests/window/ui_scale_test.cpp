// The main menu, and a level with its objective panel open, in windows of five sizes from a
// small landscape phone to 1440p and a tall portrait screen. Each run takes a screenshot and
// dumps the visible UI: every text and button lies whole on the screen, and keeps its size
// relative to the screen (its size at 1280 x 720 times the canvas scale). The menu and the
// level's HUD turn with the screen: a portrait one is laid out on a 720 x 1280 reference, so it
// is not drawn small; the HUD restacks its gauges there, at sizes of their own. With
// UNDEAD_SWEEP_SCREENSHOTS naming a folder the pictures are kept there for review.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/window/VirtualDisplay.h"

namespace us::test {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Size {
    int width, height;
};
// The reference resolution first: the others are compared with it.
constexpr Size kSizes[] = {{1280, 720}, {800, 480}, {1920, 1080}, {2560, 1440}, {720, 1280}};

struct SceneCase {
    const char* name;
    std::vector<std::string> args;
    int frames;
    bool panel;  // a panel must be open
    bool turns;  // portrait screens have a portrait layout of the same elements
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Name(Size s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

struct Element {
    std::string path, kind;
    float x, y, width, height;
};

class UiScale : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("us_ui_scale_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the scene in a window of `size` and reads its UI dump.
    void Run(Size size, std::vector<Element>& out) {
        VirtualDisplay x(size.width, size.height);
        if (x.display().empty()) GTEST_SKIP() << x.why() << "; the window test needs a virtual display";
        const SceneCase& c = GetParam();
        fs::path run = dir / Name(size), shot = run / "shot.png", ui = run / "ui.json";
        fs::create_directories(run);
        std::vector<std::string> args = {US_GAME_EXE, "--data-dir",   (run / "data").string(), "--window",
                                         Name(size),  "--screenshot", shot.string(),           "--dump-ui",
                                         ui.string(), "--frames",     std::to_string(c.frames)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        pid_t game = Spawn(args, GameEnvironment(x.display(), run));
        ASSERT_GT(game, 0);
        ASSERT_EQ(WaitFor(game, 300), 0) << Name(size) << ": the game failed or hung";

        int w = 0, h = 0, channels = 0;
        unsigned char* data = stbi_load(shot.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(data, nullptr) << Name(size) << ": no readable screenshot";
        stbi_image_free(data);
        EXPECT_EQ(w, size.width) << "the picture is the window";
        EXPECT_EQ(h, size.height);
        if (const char* keep = std::getenv("UNDEAD_SWEEP_SCREENSHOTS"); keep && *keep) {
            std::error_code ec;
            fs::copy_file(shot, fs::path(keep) / (std::string(c.name) + "-" + Name(size) + ".png"),
                          fs::copy_options::overwrite_existing, ec);
        }

        std::ifstream in(ui);
        Json dump = Json::parse(in, nullptr, false);
        ASSERT_FALSE(dump.is_discarded()) << Name(size) << ": no UI dump";
        EXPECT_EQ(dump["screen"]["width"], size.width);
        EXPECT_EQ(dump["screen"]["height"], size.height);
        for (const Json& e : dump["elements"])
            out.push_back({e["path"], e["kind"], e["rect"][0], e["rect"][1], e["rect"][2], e["rect"][3]});
    }

    fs::path dir;
};

TEST_P(UiScale, NothingIsClippedAndSizesFollowTheScreen) {
    std::vector<Element> reference;
    for (Size size : kSizes) {
        std::vector<Element> ui;
        Run(size, ui);
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string at = Name(size);
        // Half a pixel for the rounding of the dump.
        const float slack = 0.5f, W = float(size.width), H = float(size.height);
        int texts = 0, panels = 0;
        for (const Element& e : ui) {
            texts += e.kind == "text";
            panels += e.kind == "panel";
            if (e.kind != "text" && e.kind != "button") continue;
            EXPECT_TRUE(e.x >= -slack && e.y >= -slack && e.x + e.width <= W + slack &&
                        e.y + e.height <= H + slack)
                << at << ": " << e.path << " is cut by the screen at (" << e.x << ", " << e.y << ") "
                << e.width << " x " << e.height;
        }
        EXPECT_GT(texts, 0) << at;
        if (GetParam().panel) {
            EXPECT_GT(panels, 0) << at << ": the panel is open";
        }

        if (reference.empty()) {
            reference = ui;
            continue;
        }
        ASSERT_EQ(ui.size(), reference.size()) << at << ": the same elements at every size";
        for (size_t i = 0; i < ui.size(); ++i) {
            const Element &e = ui[i], &r = reference[i];
            // Only the menu's and the HUD's canvases turn; the services' panels keep the
            // landscape rule.
            const bool hud = e.path.find("/HUD/") != std::string::npos;
            const bool portrait = GetParam().turns && H > W && (e.path.rfind("MenuCanvas", 0) == 0 || hud);
            const float scale =
                portrait ? std::min(W / 720.0f, H / 1280.0f) : std::min(W / 1280.0f, H / 720.0f);
            ASSERT_EQ(e.path, r.path) << at;
            // The open panel keeps its size; the gauges around it are laid out anew.
            if (portrait && hud && e.path.find("/startMenu") == std::string::npos) continue;
            EXPECT_NEAR(e.width / scale, r.width, 1.0f) << at << ": " << e.path << " keeps its width";
            EXPECT_NEAR(e.height / scale, r.height, 1.0f) << at << ": " << e.path << " keeps its height";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, UiScale,
                         ::testing::Values(SceneCase{"menu", {}, 5, false, true},
                                           // The objective panel opens a second into the level.
                                           SceneCase{"level", {"--level", "map1:0"}, 90, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace us::test
