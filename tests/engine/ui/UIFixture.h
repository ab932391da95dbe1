#pragma once
// An engine with input, the null renderer and the UI on an 800 x 600 screen, an overlay
// canvas, and a component that writes the pointer events it hears to a journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"

namespace us::test {

class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    std::vector<std::string>* journal = nullptr;
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }

private:
    void Note(const char* what, const PointerEventData& e) {
        if (journal) journal->push_back(gameObject()->name + "." + what + (e.pointerId < 0 ? "" : "#f"));
    }
};

class UITest : public ::testing::Test {
protected:
    UITest()
        : input(InputSystem::Install(engine)),
          render(RenderSystem::Install(engine)),
          ui(UISystem::Install(engine)),
          script(input.script()) {
        Screen::width = 800;
        Screen::height = 600;
        canvas = ui::CreateCanvas("Canvas");
    }
    ~UITest() override { Screen::Reset(); }

    // A logging image placed on `parent` (the canvas when null).
    Image* Logged(const std::string& name, const ui::Placement& at, Transform* parent = nullptr) {
        Image* img = ui::CreateImage(name, parent ? parent : canvas->transform(), at);
        auto* log = img->gameObject()->AddComponent<PointerLog>();
        log->journal = &journal;
        return img;
    }
    // Bottom-left anchored box at (x, y) of w x h pixels.
    static ui::Placement Box(float x, float y, float w, float h) {
        return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}};
    }

    Engine engine;
    InputSystem& input;
    RenderSystem& render;
    UISystem& ui;
    ScriptedInput& script;
    Canvas* canvas = nullptr;
    std::vector<std::string> journal;
};

}  // namespace us::test
