/*
 * Fills a scrolling table of the game's inputs and keeps its columns arranged for the device in
 * use. Enabling the page runs Refresh, which picks the view, places the heads, writes the bindings
 * into a pool of rows and sizes the scrolled content. Update runs Refresh again when the view in
 * use differs from the stored one, then turns key presses into scroll steps. PlaceColumns reads
 * the stored view, so that has to be set before heads or cells are placed.
 */
#include "game/level/ControlsList.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/level/HUDProcessing.h"
#include "game/player/ControlNames.h"
#include "game/player/ZPlayerInput.h"

namespace us {

namespace {

constexpr Color kAction{1, 1, 1, 1};
constexpr Color kBinding{0.95f, 0.8f, 0.3f, 1};

// The columns' edges, as fractions of a line: the actions, then the two devices'.
constexpr float kColumns[] = {0, 0.34f, 0.68f, 1};

// The cell spans the fractions `from` to `to` of its row. Its left edge is inset by 8 and its
// width cut by 12, which leaves a gap of 4 on the right.
Text* Cell(const char* name, Transform* row, float from, float to, int size, Color c) {
    Text* t = ui::CreateText(name, row, {{from, 0}, {to, 1}, {0, 0.5f}, {8, 0}, {-12, 0}}, "", size, c,
                             TextAnchor::MiddleLeft);
    t->wrap = false;
    t->raycastTarget = false;
    return t;
}

}  // namespace

// The HUD's answer comes first because it also counts whether its touch controls container is
// active; without a HUD, the last device and the touch layout decide.
ControlsView ControlsList::ViewInUse() const {
    if (hud) return hud->ControlsInUse();
    InputSystem* in = InputSystem::Current();
    return ControlNames::ViewFor(in ? in->lastDevice() : InputDevice::None,
                                 ZPlayerInput::TouchControlsShown());
}

void ControlsList::PlaceColumns(Text* keys, Text* pad, Text* touch) const {
    // Between two edges of kColumns; none: hidden.
    struct Span {
        int from = 0, to = 0;
    };
    // Null texts are skipped, since a head may be unset. A span of {1, 2} anchors the text from
    // 0.34 to 0.68 of the width.
    auto put = [](Text* t, Span s) {
        if (!t) return;
        t->gameObject()->SetActive(s.to > s.from);
        if (s.to > s.from) t->rectTransform()->SetAnchors({kColumns[s.from], 0}, {kColumns[s.to], 1});
    };
    switch (view_) {
        case ControlsView::Keys:
            put(keys, {1, 2});
            put(pad, {2, 3});
            put(touch, {});
            break;
        case ControlsView::Pad:
            put(pad, {1, 2});
            put(keys, {2, 3});
            put(touch, {});
            break;
        case ControlsView::Touch:
            // Both columns: the gestures need the room.
            put(touch, {1, 3});
            put(keys, {});
            put(pad, {});
            break;
    }
}

void ControlsList::OnEnable() {
    Refresh();
    // Only opening the page goes back to the top; a refresh caused by a change of device leaves
    // the offset alone.
    if (scroll) scroll->SetOffset(0);
}

void ControlsList::Refresh() {
    if (!scroll || !scroll->content) return;
    InputSystem* in = InputSystem::Current();
    view_ = ViewInUse();
    PlaceColumns(keysHead.get(), padHead.get(), touchHead.get());
    if (hint) {
        const char* how = view_ == ControlsView::Pad     ? "The d-pad scrolls. A or B goes back."
                          : view_ == ControlsView::Touch ? "Drag the list to scroll. Tap Back to go back."
                                                         : "Up and Down scroll. Enter, Esc or B goes back.";
        hint->text = std::string(how) + " The main menu's Controls change them.";
    }
    const std::vector<ControlNames::Line> bindings =
        ControlNames::Lines(in ? in->bindings() : InputBindings::Defaults());
    Transform* content = scroll->content->transform();
    // Rows are created once and reused, never removed. Each keeps the place it got here: with a
    // line height of 30, row 2 sits at -60.
    while (lines_.size() < bindings.size()) {
        const size_t i = lines_.size();
        // Every other line shaded, so a line reads across the columns.
        Image* row =
            ui::CreateImage("Line" + std::to_string(i), content,
                            {{0, 1}, {1, 1}, {0.5f, 1}, {0, -lineHeight * float(i)}, {0, lineHeight}},
                            {1, 1, 1, i % 2 ? 0.0f : 0.06f});
        row->raycastTarget = false;
        Transform* t = row->transform();
        // Touch overlaps Keys and Pad, which works because PlaceColumns never shows it together
        // with them.
        lines_.push_back({Cell("Action", t, 0, 0.34f, fontSize, kAction),
                          Cell("Keys", t, 0.34f, 0.68f, fontSize, kBinding),
                          Cell("Pad", t, 0.68f, 1, fontSize, kBinding),
                          Cell("Touch", t, 0.34f, 1, fontSize, kBinding)});
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        const bool used = i < bindings.size();
        const Shown& line = lines_[i];
        // The action cell's parent is the row image, so this hides the shading along with all the
        // cells.
        if (line.action) line.action->transform()->parent()->gameObject()->SetActive(used);
        if (!used) continue;
        line.action->text = bindings[i].action;
        line.keys->text = bindings[i].keys;
        line.pad->text = bindings[i].pad;
        line.touch->text = bindings[i].touch;
        PlaceColumns(line.keys.get(), line.pad.get(), line.touch.get());
    }
    count_ = int(bindings.size());
    // Counts the bindings, not the pooled rows, so hidden rows add no empty space to scroll
    // through.
    scroll->content->SetSizeDelta({0, lineHeight * float(count_)});
}

void ControlsList::Update() {
    if (!scroll) return;
    if (ViewInUse() != view_) Refresh();
    // Steps are in lines, positive towards the end of the list. A later check overrides an earlier
    // one, so Up wins over Down in the same frame.
    int step = 0;
    if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::JoystickButton12)) step = 1;
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::JoystickButton11)) step = -1;
    if (Input::GetKeyDown(KeyCode::PageDown)) step = 8;
    if (Input::GetKeyDown(KeyCode::PageUp)) step = -8;
    if (step) scroll->SetOffset(scroll->offset() + lineHeight * float(step));
}

}  // namespace us
