/*
 * Builds the widget that suits a setting's kind against the right edge of its row and records it,
 * with its setting and value text, in the window's SettingsControls. No listener is attached here;
 * the record is what links widget and setting.
 */
#include "content/ui/SettingControl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "game/level/SettingsControls.h"

namespace us::content {

namespace {

// Starts empty, and stays on one line however long the value grows.
Text* Value(Transform* row, const ui::Placement& at, const SettingStyle& style) {
    Text* t = ui::CreateText("Value", row, at, "", style.fontSize, {1, 1, 1, 1}, TextAnchor::MiddleRight);
    t->wrap = false;
    if (style.outlined) t->gameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.8f};
    return t;
}

}  // namespace

Selectable* BuildSettingControl(RectTransform* row, const PlayerSettings::Setting& setting, SettingsControls& into,
                                const SettingStyle& style) {
    Transform* r = row->transform();
    SettingsControls::Control c;
    // Only a pointer is kept, so the setting must outlive the record in `into`.
    c.setting = &setting;
    Selectable* made = nullptr;
    switch (setting.kind) {
        case PlayerSettings::Kind::Slider: {
            // The slider ends 66 units from the row's edge; the value text covers 6 to 62, leaving
            // a gap of 4.
            Slider* s = ui::CreateSlider(setting.name, r, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-66, 0}, {120, 20}},
                                         setting.min, setting.max, setting.def);
            s->wholeNumbers = setting.wholeNumbers;
            c.slider = s;
            c.shows = Value(r, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-6, 0}, {56, 30}}, style);
            made = s;
            break;
        }
        case PlayerSettings::Kind::Toggle: {
            // The default is a number: 1 starts the toggle on, 0 off, and exactly 0.5 off.
            Toggle* t = ui::CreateToggle(setting.name, r, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {26, 26}}, "",
                                         setting.def > 0.5f);
            c.toggle = t;
            made = t;
            break;
        }
        case PlayerSettings::Kind::Choice: {
            Button* b = ui::CreateButton(setting.name, r, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-6, 0}, {120, 30}},
                                         setting.text(setting.read()));
            Text* label = b->GetComponentInChildren<Text>(true);  // built while the window is hidden
            label->fontSize = style.fontSize;
            // The button's own caption doubles as the value text, so no separate one is made.
            c.choice = b;
            c.shows = label;
            made = b;
            break;
        }
    }
    into.controls.push_back(c);
    return made;
}

}  // namespace us::content
