/*
 * Builds a small interface in code, runs one frame and checks the JSON description of what is on
 * the screen. The scene mixes shown elements with a hidden panel and a world-space canvas, so the
 * dump has to leave some out. Elements are looked up by their slash-separated path from the canvas
 * down, then compared for kind, text, state and pixel rectangle.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/UiDump.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"

namespace us::test {
namespace {

// x and y count from the parent's corner: Play at 10, 10 inside Menu at 100, 50 comes out at 110,
// 60 below.
ui::Placement Box(float x, float y, float w, float h) {
    return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}};
}

TEST(UiDump, ListsWhatIsShownWithPathsRectanglesAndState) {
    Engine engine;
    InputSystem::Install(engine);
    RenderSystem::Install(engine);
    UISystem::Install(engine);
    Screen::width = 800;
    Screen::height = 600;

    Canvas* canvas = ui::CreateCanvas("HUD");
    Image* menu = ui::CreateImage("Menu", canvas->transform(), Box(100, 50, 400, 300));
    ui::CreateButton("Play", menu->transform(), Box(10, 10, 120, 40), "Play now");
    Button* locked = ui::CreateButton("Locked", menu->transform(), Box(140, 10, 120, 40), "Zone 3");
    locked->SetInteractable(false);
    ui::CreateToggle("Sound", menu->transform(), Box(10, 60, 30, 30), "Sound", true);
    ui::CreateSlider("Volume", menu->transform(), Box(10, 100, 200, 20), 0, 10, 2.5f);
    Image* hidden = ui::CreateImage("Help", canvas->transform(), Box(0, 0, 800, 600));
    ui::CreateText("Body", hidden->transform(), Box(0, 0, 100, 100), "never seen");
    // Only the panel is switched off; Body is not touched itself and must still vanish with its
    // parent.
    hidden->gameObject()->SetActive(false);
    Canvas* world = ui::CreateCanvas("Nameplate", RenderMode::WorldSpace);
    ui::CreateText("Name", world->transform(), Box(0, 0, 100, 20), "over a head");
    engine.RunFrames(1);

    auto dump = app::DumpUi();
    EXPECT_EQ(dump["screen"]["width"], 800);
    std::map<std::string, nlohmann::ordered_json> byPath;
    for (const auto& e : dump["elements"])
        byPath[e["path"].get<std::string>()] = e;

    struct Expect {
        const char* path;
        const char* kind;
        const char* text;  // null: no text field
        bool interactable;
    } expected[] = {
        {"HUD/Menu", "panel", nullptr, false},
        {"HUD/Menu/Play", "button", "Play now", true},
        {"HUD/Menu/Play/Text", "text", "Play now", false},
        {"HUD/Menu/Locked", "button", "Zone 3", false},
        {"HUD/Menu/Sound", "toggle", "Sound", true},
        {"HUD/Menu/Volume", "slider", nullptr, true},
    };
    // A button's label is listed as an element of its own, and a locked button stays listed with
    // interactable false.
    for (const Expect& x : expected) {
        SCOPED_TRACE(x.path);
        // Stops before the lookup below, as the map's operator[] would insert an empty element for
        // a missing path.
        ASSERT_TRUE(byPath.count(x.path));
        const auto& e = byPath[x.path];
        EXPECT_EQ(e["kind"], x.kind);
        EXPECT_EQ(e["interactable"], x.interactable);
        if (x.text)
            EXPECT_EQ(e["text"], x.text);
        else
            EXPECT_FALSE(e.contains("text"));
    }
    EXPECT_EQ(byPath["HUD/Menu"]["rect"], nlohmann::ordered_json({100.0, 50.0, 400.0, 300.0}));
    EXPECT_EQ(byPath["HUD/Menu/Play"]["rect"], nlohmann::ordered_json({110.0, 60.0, 120.0, 40.0}))
        << "screen pixels, as the pointer sees them";
    EXPECT_EQ(byPath["HUD/Menu/Sound"]["on"], true);
    // 2.5 has an exact binary form, so the float survives the trip to a JSON double and plain
    // equality holds.
    EXPECT_EQ(byPath["HUD/Menu/Volume"]["value"], 2.5);
    for (const char* absent : {"HUD/Help", "HUD/Help/Body", "Nameplate/Name"})
        EXPECT_FALSE(byPath.count(absent)) << absent << ": inactive or not on the screen";

    std::string text = app::UiDumpText(dump);
    EXPECT_EQ(nlohmann::ordered_json::parse(text), dump) << "the file form is the same JSON";
    // Screen sizes are static, so later tests would otherwise inherit 800 by 600.
    Screen::Reset();
}

}  // namespace
}  // namespace us::test
