#pragma once
// One window's controls of the player settings: it loads the stored values into them, keeps
// the value shown beside each slider, steps a choice through its values, and hands each
// change to the window's rule for it, noted as a "setting" event.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"
#include "game/level/PlayerSettings.h"

namespace us {

class Button;
class Selectable;
class Slider;
class Text;
class Toggle;

class SettingsControls {
public:
    struct Control {
        const PlayerSettings::Setting* setting = nullptr;
        // The one of these that its kind uses.
        Ref<Slider> slider;
        Ref<Toggle> toggle;
        Ref<Button> choice;
        // The value beside a slider, or the choice's label.
        Ref<Text> shows;
    };
    std::vector<Control> controls;  // as the window lists them

    // Each change is passed to `apply`; the value shown follows it.
    void Subscribe(std::function<void(const PlayerSettings::Setting&, float)> apply);
    // The stored values into the controls; a control that changes tells its listeners.
    void Refresh() const;
    const Control* Find(std::string_view name) const;
    Slider* SliderOf(std::string_view name) const;
    Toggle* ToggleOf(std::string_view name) const;
    Selectable* ControlOf(std::string_view name) const;
};

}  // namespace us
