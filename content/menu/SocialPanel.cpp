/*
 * Builds a modal list on a canvas of its own: a dimmed screen, a panel as tall as its rows need,
 * and a button that destroys the whole canvas. Nothing is kept between calls, so the canvas's name
 * is the one link to a panel opened earlier.
 */
#include "content/menu/SocialPanel.h"

#include <algorithm>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"

namespace us::content {

void ShowSocialPanel(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows) {
    // Found by name, so this string and the canvas's below must stay the same, or panels would
    // pile up.
    if (GameObject* old = GameObject::Find("SocialPanel")) Destroy(old);
    BuildScope scope;
    Canvas* canvas = ui::CreateCanvas("SocialPanel", RenderMode::ScreenSpaceOverlay, 100);
    canvas->gameObject()->AddComponent<CanvasScaler>();
    // An empty list still has its one line, so "Nothing yet" sits clear of the button.
    float height = 120 + 30 * float(std::max<size_t>(rows.size(), 1));
    // The menu dims behind the dialog and none of it shows through.
    ui::CreateImage("Dim", canvas->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 0, 0.6f});
    Image* bg = ui::CreateImage("Panel", canvas->transform(),
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, height}},
                                {0.04f, 0.05f, 0.08f, 1});
    Transform* panel = bg->transform();
    ui::CreateText("Title", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {-40, 40}}, title, 26,
                   {0.95f, 0.85f, 0.3f, 1});
    // Three rows make a panel 120 + 90 = 210 high with row tops at -60, -90 and -120. The last row
    // ends 148 down, and the button starts at 210 - 56 = 154.
    float y = -60;
    for (const auto& [name, value] : rows) {
        ui::CreateText("Name", panel, {{0, 1}, {0, 1}, {0, 1}, {24, y}, {440, 28}}, name, 16, {1, 1, 1, 1},
                       TextAnchor::MiddleLeft);
        ui::CreateText("Value", panel, {{1, 1}, {1, 1}, {1, 1}, {-24, y}, {150, 28}}, value, 16,
                       {0.8f, 0.9f, 0.8f, 1}, TextAnchor::MiddleRight);
        y -= 30;
    }
    if (rows.empty())
        ui::CreateText("Empty", panel, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {500, 28}}, "Nothing yet", 16);
    Button* close =
        ui::CreateButton("Close", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 16}, {140, 40}}, "Close");
    // A Ref that is tested before use, because a later call may already have destroyed this
    // canvas.
    Ref<GameObject> root(canvas->gameObject());
    close->onClick.AddListener([root] {
        if (root) Destroy(root.get());
    });
}

}  // namespace us::content
