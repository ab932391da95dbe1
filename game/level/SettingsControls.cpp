/*
 * Ties a window's sliders, toggles and choice buttons to the player settings. Subscribe attaches
 * listeners that hand a changed value to the window's own rule and then emit a "setting" event,
 * and Refresh pushes the stored values back into the controls. `controls` must be filled before
 * Subscribe, which walks the list once, so an entry added later gets no listener.
 */
#include "game/level/SettingsControls.h"

#include <cmath>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/level/GameEvents.h"

namespace us {

namespace {

void Note(const PlayerSettings::Setting& s, float value) {
    GameEvents::Emit("setting", {{"key", std::string(s.key)}, {"value", s.stored(value)}});
}

void Show(const SettingsControls::Control& c, float value) {
    if (c.shows && c.setting->text) c.shows->text = c.setting->text(value);
}

}  // namespace

void SettingsControls::Subscribe(std::function<void(const PlayerSettings::Setting&, float)> apply) {
    for (const Control& c : controls) {
        const PlayerSettings::Setting* s = c.setting;
        if (!s) continue;
        // The listeners keep copies of the handle and of `apply`, because `c` is only a reference
        // into `controls`. The setting is held by bare pointer and must outlive them.
        Ref<Text> shows = c.shows;
        if (c.slider) {
            Show(c, c.slider->value());
            c.slider->onValueChanged.AddListener([s, shows, apply](float v) {
                if (shows) shows->text = s->text(v);
                apply(*s, v);
                Note(*s, v);
            });
        } else if (c.toggle) {
            c.toggle->onValueChanged.AddListener([s, apply](bool on) {
                apply(*s, on ? 1.0f : 0.0f);
                Note(*s, on ? 1.0f : 0.0f);
            });
        } else if (c.choice) {
            // Each press takes the next value, after the last the first; the label shows what
            // the store now holds.
            c.choice->onClick.AddListener([s, shows, apply] {
                // With a max of 2 there are three values, 0 to 2: a stored 1 gives 2, and a stored
                // 2 gives 3 % 3 = 0.
                const int count = int(std::lround(s->max)) + 1;
                const float next = float((int(std::lround(s->read())) + 1) % count);
                apply(*s, next);
                Note(*s, next);
                if (shows) shows->text = s->text(s->read());
            });
        }
    }
}

void SettingsControls::Refresh() const {
    for (const Control& c : controls) {
        if (!c.setting) continue;
        const float v = c.setting->read();
        if (c.slider) c.slider->SetValue(v);
        if (c.toggle) c.toggle->SetIsOn(v > 0.5f);
        // A slider that moves rewrites its text through its listener; a choice button has no value
        // to set, so its label is written here.
        if (c.choice) Show(c, v);
    }
}

const SettingsControls::Control* SettingsControls::Find(std::string_view name) const {
    for (const Control& c : controls)
        if (c.setting && name == c.setting->name) return &c;
    return nullptr;
}

Slider* SettingsControls::SliderOf(std::string_view name) const {
    const Control* c = Find(name);
    return c ? c->slider.get() : nullptr;
}

Toggle* SettingsControls::ToggleOf(std::string_view name) const {
    const Control* c = Find(name);
    return c ? c->toggle.get() : nullptr;
}

Selectable* SettingsControls::ControlOf(std::string_view name) const {
    const Control* c = Find(name);
    if (!c) return nullptr;
    if (c->slider) return c->slider.get();
    if (c->toggle) return c->toggle.get();
    return c->choice.get();
}

}  // namespace us
