/*
 * Compares the time scale and the last used input device with the values seen at the previous
 * frame's end and emits an event for each that differs. Install adds the watcher to the engine and
 * takes the scale of that moment as its starting point, so a scale already in force is not
 * announced.
 */
#include "game/level/EventWatcher.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Time.h"
#include "game/level/GameEvents.h"

namespace us {

EventWatcher& EventWatcher::Install(Engine& engine) {
    EventWatcher* w = engine.AddSystem<EventWatcher>(SystemSlot::kOther);
    w->timeScale_ = Time::timeScale;
    return *w;
}

const char* EventWatcher::ModeName(InputDevice device) {
    switch (device) {
        case InputDevice::KeyboardMouse:
            return "keyboard_mouse";
        case InputDevice::Gamepad:
            return "gamepad";
        case InputDevice::Touch:
            return "touch";
        case InputDevice::None:
            break;
    }
    return "none";
}

void EventWatcher::EndFrame() {
    if (Time::timeScale != timeScale_) {
        timeScale_ = Time::timeScale;
        // Six significant digits: the pause's 0.00001 reads as written, not as its float.
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", double(timeScale_));
        GameEvents::Emit("time_scale", {{"value", std::strtod(text, nullptr)}});
    }
    InputSystem* input = InputSystem::Current();
    InputDevice device = input ? input->lastDevice() : InputDevice::None;
    // device_ starts as None, so the first device the player uses is announced as a change.
    if (device != device_) {
        device_ = device;
        GameEvents::Emit("input_mode", {{"mode", ModeName(device)}});
    }
}

}  // namespace us
