#pragma once
// Turns changes that no component announces into game events: the time scale (pause, the
// perk panel's slow motion) and the kind of device the player last used. It looks once per
// frame, at the frame's end, so a change and its undo within one frame leave no event.
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace us {

class EventWatcher final : public EngineSystem {
public:
    static EventWatcher& Install(Engine& engine);

    void EndFrame() override;

    // The event names of the device kinds: "keyboard_mouse", "gamepad", "touch".
    static const char* ModeName(InputDevice device);

private:
    float timeScale_ = 1;
    InputDevice device_ = InputDevice::None;
};

}  // namespace us
