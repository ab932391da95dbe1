/*
 * Builds a timeline of input events: the chained calls fill in events and queue them for a frame,
 * and TakeDue hands over those whose frame has come. An event's frame is now_ plus the offset that
 * After last set. TakeDue moves now_ on and clears the offset, so whatever is scripted next counts
 * from the frame after the one just taken.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/input/InputRecording.h"

namespace us {

using K = InputEvent::Kind;

// Replaces the offset rather than adding to it: After(2) then After(3) gives 3. A negative count
// becomes 0, so nothing is queued before now_.
ScriptedInput& ScriptedInput::After(int frames) {
    offset_ = std::max(0, frames);
    return *this;
}

ScriptedInput& ScriptedInput::Add(InputEvent event) {
    queued_.push_back({now_ + offset_, std::move(event)});
    return *this;
}

namespace {
InputEvent Make(K kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}
}  // namespace

ScriptedInput& ScriptedInput::PressKey(KeyCode key) {
    InputEvent e = Make(K::KeyDown);
    e.key = key;
    return Add(e);
}

ScriptedInput& ScriptedInput::ReleaseKey(KeyCode key) {
    InputEvent e = Make(K::KeyUp);
    e.key = key;
    return Add(e);
}

// With now_ 10 and offset 2, the press falls on frame 12 and the release on 13. The offset then
// returns to 2, so the next chained call shares the press's frame.
ScriptedInput& ScriptedInput::TapKey(KeyCode key) {
    int at = offset_;
    PressKey(key);
    offset_ = at + 1;
    ReleaseKey(key);
    offset_ = at;
    return *this;
}

ScriptedInput& ScriptedInput::MoveMouse(Vec2 pixels) {
    InputEvent e = Make(K::MouseMove);
    e.position = pixels;
    e.delta = pixels - mouse_;
    // Updated when the move is queued, not when it falls due, so the next delta counts from here:
    // (10, 10) then (15, 10) gives (5, 0).
    mouse_ = pixels;
    return Add(e);
}

ScriptedInput& ScriptedInput::MouseMotion(Vec2 pixels) {
    return MoveMouse(mouse_ + pixels);
}

ScriptedInput& ScriptedInput::PressMouse(int button) {
    InputEvent e = Make(K::MouseDown);
    e.button = button;
    return Add(e);
}

ScriptedInput& ScriptedInput::ReleaseMouse(int button) {
    InputEvent e = Make(K::MouseUp);
    e.button = button;
    return Add(e);
}

ScriptedInput& ScriptedInput::Scroll(Vec2 clicks) {
    InputEvent e = Make(K::Scroll);
    e.delta = clicks;
    return Add(e);
}

namespace {
InputEvent TouchEvent(K kind, int finger, Vec2 pixels) {
    InputEvent e = Make(kind);
    e.finger = finger;
    e.position = pixels;
    return e;
}
}  // namespace

ScriptedInput& ScriptedInput::TouchDown(int finger, Vec2 pixels) {
    return Add(TouchEvent(K::TouchDown, finger, pixels));
}

ScriptedInput& ScriptedInput::TouchMove(int finger, Vec2 pixels) {
    return Add(TouchEvent(K::TouchMove, finger, pixels));
}

ScriptedInput& ScriptedInput::TouchUp(int finger, Vec2 pixels) {
    return Add(TouchEvent(K::TouchUp, finger, pixels));
}

ScriptedInput& ScriptedInput::TouchCancel(int finger) {
    return Add(TouchEvent(K::TouchCancel, finger, Vec2(0, 0)));
}

ScriptedInput& ScriptedInput::SetAxis(std::string name, float value) {
    InputEvent e = Make(K::SetAxis);
    e.name = std::move(name);
    e.value = value;
    return Add(e);
}

ScriptedInput& ScriptedInput::ClearAxis(std::string name) {
    InputEvent e = Make(K::ClearAxis);
    e.name = std::move(name);
    return Add(e);
}

ScriptedInput& ScriptedInput::SetButton(std::string name, bool held) {
    InputEvent e = Make(K::SetButton);
    e.name = std::move(name);
    e.value = held ? 1.0f : 0.0f;
    return Add(e);
}

ScriptedInput& ScriptedInput::PadButton(int pad, KeyCode button, bool down) {
    InputEvent e = Make(down ? K::PadButtonDown : K::PadButtonUp);
    e.pad = pad;
    // Stored as an index from JoystickButton0, so JoystickButton3 becomes 3; `button` must be one
    // of the JoystickButton codes.
    e.button = static_cast<int>(button) - static_cast<int>(KeyCode::JoystickButton0);
    return Add(e);
}

ScriptedInput& ScriptedInput::PadAxis(int pad, GamepadAxis axis, float value) {
    InputEvent e = Make(K::PadAxis);
    e.pad = pad;
    // The axis index travels in the event's `button` field.
    e.button = static_cast<int>(axis);
    e.value = value;
    return Add(e);
}

ScriptedInput& ScriptedInput::Play(const InputRecording& recording) {
    int at = offset_;
    for (const auto& entry : recording.entries()) {
        // Entry frames count from the offset in force at the call: offset 2 and entry frame 3 land
        // on now_ + 5.
        offset_ = at + entry.frame;
        Add(entry.event);
    }
    offset_ = at;
    return *this;
}

// Takes events due at or before `frame`, so those of a skipped frame still come out; later ones
// stay queued.
std::vector<InputEvent> ScriptedInput::TakeDue(int frame) {
    std::vector<InputEvent> due;
    // Stable, so events of one frame keep the order they were queued in.
    auto split = std::stable_partition(queued_.begin(), queued_.end(),
                                       [&](const Queued& q) { return q.frame <= frame; });
    for (auto it = queued_.begin(); it != split; ++it)
        due.push_back(std::move(it->event));
    queued_.erase(queued_.begin(), split);
    now_ = frame + 1;
    offset_ = 0;
    return due;
}

}  // namespace us
