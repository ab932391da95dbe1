/*
 * Builds the help panel's two columns, keys and action, from the live input bindings for whichever
 * controls the player is using: keyboard, pad or touch. Small helpers join control names into
 * phrases, LinesFor assembles the whole list for one view, and Refresh lays that list into the
 * panel's fixed rows and sizes the panel to fit. Enabling the panel refreshes it, and Update
 * refreshes again when the view in use changes. The view last drawn is kept in view_, so frames
 * without a change only make the comparison.
 */
#include "game/level/HelpPanel.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/HUDProcessing.h"
#include "game/player/ZPlayerInput.h"

namespace us {

namespace {

using Names = std::vector<std::string>;

// "A", "A or B", "A, B or C"; empty for none.
std::string Either(const Names& names) {
    // The first name takes no separator even when it is also the last, so a single name comes out
    // bare.
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

// Joins two lists in order, a first, skipping names already present, so a control bound to both
// inputs is named once.
Names Both(Names a, const Names& b) {
    for (const std::string& n : b)
        if (std::find(a.begin(), a.end(), n) == a.end()) a.push_back(n);
    return a;
}

// The keys of the four directions a set at a time, as they lie under the hand: "W A S D or
// arrows". A direction with fewer keys than the others leaves its place in the later sets.
std::string MoveKeys(const InputBindings& b) {
    const AxisBinding* across = b.FindAxis("Horizontal");
    const AxisBinding* ahead = b.FindAxis("Vertical");
    std::vector<std::vector<KeyCode>> directions;
    // A missing axis still adds an empty list, so there are four directions whatever is bound. Pad
    // buttons are left out, as this phrase is for the keyboard.
    auto keysOf = [&](const AxisBinding* a, bool positive) {
        std::vector<KeyCode> keys;
        if (a)
            for (KeyCode k : positive ? a->positive : a->negative)
                if (!ControlNames::IsPad(k)) keys.push_back(k);
        directions.push_back(keys);
    };
    // The order is ahead, left, back, right, which reads as W A S D. The arrows list below must
    // keep the same order, or the comparison with it fails.
    keysOf(ahead, true);
    keysOf(across, false);
    keysOf(ahead, false);
    keysOf(across, true);
    size_t sets = 0;
    for (const auto& d : directions)
        sets = std::max(sets, d.size());
    const std::vector<KeyCode> arrows = {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::DownArrow,
                                         KeyCode::RightArrow};
    Names out;
    // Set i takes the i-th key of each direction. With W/Up, A/Left, S/Down and D/Right there are
    // two sets: the first gives "W A S D", the second equals arrows and gives "arrows".
    for (size_t i = 0; i < sets; ++i) {
        std::vector<KeyCode> set;
        std::string names;
        for (const auto& d : directions)
            if (i < d.size()) {
                set.push_back(d[i]);
                names += (names.empty() ? "" : " ") + ControlNames::DisplayName(d[i]);
            }
        // Only a complete set of four in order is shortened to "arrows"; with one rebound or
        // absent, the keys are named singly.
        out.push_back(set == arrows ? "arrows" : names);
    }
    return Either(out);
}

// Both directions of an axis: what they share, then each one's own, "Mouse wheel, ] and [".
std::string TwoWays(const Names& up, const Names& down) {
    Names shared, upOnly, downOnly;
    for (const std::string& n : up)
        (std::find(down.begin(), down.end(), n) != down.end() ? shared : upOnly).push_back(n);
    for (const std::string& n : down)
        if (std::find(up.begin(), up.end(), n) == up.end()) downOnly.push_back(n);
    std::string out = Either(shared);
    // "and" pairs the two directions only when each has a name of its own. If one side has none,
    // the other's names are joined with "or" instead.
    const std::string own = upOnly.empty() || downOnly.empty() ? Either(Both(upOnly, downOnly))
                                                               : Either(upOnly) + " and " + Either(downOnly);
    if (!own.empty()) out += (out.empty() ? "" : ", ") + own;
    return out;
}

}  // namespace

std::vector<HelpPanel::Line> HelpPanel::LinesFor(const InputBindings& b, ControlsView view) {
    using Part = BindingPart;
    std::vector<Line> out;
    // An action with nothing bound in this view yields an empty string and so gets no line, which
    // is why the list's length varies with the bindings.
    auto add = [&out](const std::string& keys, const std::string& action) {
        if (!keys.empty()) out.push_back({keys, action});
    };
    auto names = [&](const char* input, Part part = Part::Keys) {
        return ControlNames::Names(b, input, part, view);
    };
    auto bound = [&](const char* input, Part part = Part::Keys) { return Either(names(input, part)); };
    auto title = [](const char* input, Part part = Part::Keys) {
        return ControlNames::ActionTitle(input, part);
    };
    const bool keys = view == ControlsView::Keys, pad = view == ControlsView::Pad;

    // Off the keyboard the two axes are merged, so a name they share is shown once.
    add(keys ? MoveKeys(b) : Either(Both(names("Horizontal"), names("Vertical"))), "Move");
    add(Either(Both(names("Mouse X"), names("Mouse Y"))), "Look");
    add(bound("Aim", Part::Positive), title("Aim", Part::Positive));
    add(bound("Fire1"), title("Fire1"));
    add(bound("Weapon"), title("Weapon"));
    if (keys)  // the number keys go to the weapons whatever the bindings say
        add(ControlNames::DisplayName(KeyCode::Alpha1) + " " + ControlNames::DisplayName(KeyCode::Alpha2) +
                " " + ControlNames::DisplayName(KeyCode::Alpha3),
            "Pistol, rifle 1, rifle 2");
    add(bound("Reload"), title("Reload"));
    add(bound("Sprint"), title("Sprint"));
    add(bound("Fire3"), title("Fire3"));
    add(bound("Melee"), title("Melee"));
    add(bound("FireRate"), title("FireRate"));
    add(bound("Perks"), title("Perks") + ", when the ring reads READY");
    const char* scroll = "Mouse ScrollWheel";
    // The touch view names the control once, without splitting it into directions.
    add(view == ControlsView::Touch ? bound(scroll)
                                    : TwoWays(names(scroll, Part::Positive), names(scroll, Part::Negative)),
        "Zoom, in the side view");
    // Page Up is put first by hand for the keyboard; Both drops the repeat if the bindings name it
    // too.
    add(Either(Both(keys ? Names{ControlNames::DisplayName(KeyCode::PageUp)} : Names{}, names("Camera"))),
        title("Camera"));

    if (keys) {
        // These texts are fixed and don't follow the bindings. F1, F2, Esc and Backspace are read
        // by key in HUDProcessing::KeyboardShortcuts, so a change there needs one here.
        for (const Line& fixed :
             std::initializer_list<Line>{{"F1", "This help"},
                                         {"F2", "Settings (no shooting while open)"},
                                         {"= and -", "Music louder, quieter"},
                                         {"M and N", "Next, previous music track"},
                                         {"F8 and F9", "Notice sounds, orbit camera: on and off"},
                                         {"Esc", "Pause; back out of a panel"},
                                         {"Backspace", "Main menu, when paused or at the end"},
                                         {"F11 or Alt+Enter, F12", "Full screen, screenshot"},
                                         {"Mouse, Tab and Enter", "The buttons of a panel"}})
            out.push_back(fixed);
    } else if (pad) {
        // Where the pad works panels: Start pauses, the d-pad and A work a panel that stops
        // the game, A and B the help and the objective.
        const std::string a = ControlNames::DisplayName(KeyCode::JoystickButton0);
        const std::string back = ControlNames::DisplayName(KeyCode::JoystickButton1);
        out.push_back({ControlNames::DisplayName(KeyCode::JoystickButton6), "Pause, and play on"});
        out.push_back({"D-pad or " + ControlNames::PadAxisName(GamepadAxis::LeftY, 0),
                       "Choose on pause and settings panels"});
        out.push_back({a, "Press what is chosen; close this help"});
        out.push_back({back, "Back out of a panel; close this help"});
    } else {
        out.push_back({"Pause button", "Pause"});
        out.push_back({"Hide controls", "Hide the touch controls"});
        out.push_back({"Tap", "The buttons of a panel"});
    }
    return out;
}

int HelpPanel::MostLines() {
    const InputBindings defaults = InputBindings::Defaults();
    // The defaults leave out no control of the keyboard, whose view is the longest.
    size_t most = 0;
    // Counting real lists keeps the result in step with lines added to LinesFor.
    for (ControlsView v : {ControlsView::Keys, ControlsView::Pad, ControlsView::Touch})
        most = std::max(most, LinesFor(defaults, v).size());
    return int(most);
}

ControlsView HelpPanel::ViewInUse() const {
    // The HUD's answer comes first; without one, the last device used and the touch controls on
    // screen decide.
    if (hud) return hud->ControlsInUse();
    InputSystem* in = InputSystem::Current();
    return ControlNames::ViewFor(in ? in->lastDevice() : InputDevice::None,
                                 ZPlayerInput::TouchControlsShown());
}

void HelpPanel::OnEnable() {
    Refresh();
}

void HelpPanel::Update() {
    // Refresh stores the new view, so a change rebuilds the list once.
    if (ViewInUse() != view_) Refresh();
}

void HelpPanel::Refresh() {
    view_ = ViewInUse();
    InputSystem* in = InputSystem::Current();
    // With no input system the default bindings are shown.
    lines_ = LinesFor(in ? in->bindings() : InputBindings::Defaults(), view_);
    // Lines beyond the available rows are dropped from the end. This must precede n, which then
    // never exceeds either list and also sets the panel's height.
    if (lines_.size() > rows.size()) lines_.resize(rows.size());
    const size_t n = lines_.size();
    // Centred in the panel, one under the other.
    float y = rowHeight * float(n > 0 ? n - 1 : 0) / 2;
    // Walks every row, not just the used ones, so rows left from a longer list are hidden. With
    // rowHeight 20 and four lines, y runs 30, 10, -10, -30.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const bool used = i < n;
        for (const Ref<Text>* cell : {&row.keys, &row.action}) {
            if (!*cell) continue;
            (*cell)->gameObject()->SetActive(used);
            if (!used) continue;
            RectTransform* rt = (*cell)->rectTransform();
            // Only the height changes; x keeps each cell in its own column.
            rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
        }
        if (used) {
            if (row.keys) row.keys->text = lines_[i].keys;
            if (row.action) row.action->text = lines_[i].action;
            // Steps once per row, after both cells, so keys and action share a height.
            y -= rowHeight;
        }
    }
    // The width is kept; the height is the frame plus one rowHeight for each line shown.
    if (auto* panel = GetComponent<RectTransform>())
        panel->SetSizeDelta({panel->sizeDelta().x, frameHeight + rowHeight * float(n)});
}

}  // namespace us
