/*
 * Turns chained calls into input events and holds them in one queue sorted by frame until TakeDue
 * hands them over. Single actions end in Add, which stamps an event with now_ + offset_; Play
 * works out its frames the same way but merges a whole recording at once. The offset set by After
 * holds for the calls that follow, until another After or the next TakeDue, which moves now_ on
 * and puts the offset back to 0.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <iterator>

#include "engine/input/InputRecording.h"

namespace us {

using K = InputEvent::Kind;

// Sets the offset rather than adding to it: After(2) then After(3) means 3 frames from now.
// Negative counts become 0, so nothing is queued before the next frame.
ScriptedInput& ScriptedInput::After(int frames) {
    offset_ = std::max(0, frames);
    return *this;
}

namespace {
// Looks at the frame alone, so events of one frame compare equal and the stable algorithms below
// leave them in queued order.
constexpr auto kEarlier = [](const auto& a, const auto& b) { return a.frame < b.frame; };
}  // namespace

ScriptedInput& ScriptedInput::Add(InputEvent event) {
    Queued q{now_ + offset_, std::move(event)};
    // After the actions already queued for its frame; nearly always at the end.
    auto at = std::upper_bound(queued_.begin(), queued_.end(), q, kEarlier);
    queued_.insert(at, std::move(q));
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

// Moves the offset for the release only, then puts it back. With now_ 10 and offset 2, the press
// lands on frame 12, the release on 13, and the next action on 12 again.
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
    // Measured from where the previous call left the mouse, in call order and not by frame: moves
    // to (10, 0) and then (15, 0) give the second a delta of (5, 0).
    e.delta = pixels - mouse_;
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
    // Counted from JoystickButton0, which becomes 0.
    e.button = static_cast<int>(button) - static_cast<int>(KeyCode::JoystickButton0);
    return Add(e);
}

ScriptedInput& ScriptedInput::PadAxis(int pad, GamepadAxis axis, float value) {
    InputEvent e = Make(K::PadAxis);
    e.pad = pad;
    // An axis event carries its axis index in the button field.
    e.button = static_cast<int>(axis);
    e.value = value;
    return Add(e);
}

ScriptedInput& ScriptedInput::Play(const InputRecording& recording) {
    std::vector<Queued> played;
    played.reserve(recording.entries().size());
    for (const auto& entry : recording.entries())
        played.push_back({now_ + offset_ + entry.frame, entry.event});
    // A recording written by hand need not be in frame order; one inserted event at a time
    // into the middle would cost its length squared. Stable sorts and merges keep each
    // frame's events in the order they were given.
    std::stable_sort(played.begin(), played.end(), kEarlier);
    // A recording that starts no earlier than the last queued event can simply go at the end; on
    // an equal frame it still comes after what was there.
    if (queued_.empty() || played.empty() || !kEarlier(played.front(), queued_.back())) {
        std::move(played.begin(), played.end(), std::back_inserter(queued_));
    } else {
        std::deque<Queued> merged;
        // On equal frames std::merge takes from the first range first, so events already queued
        // stay ahead of the recording's.
        std::merge(std::make_move_iterator(queued_.begin()), std::make_move_iterator(queued_.end()),
                   std::make_move_iterator(played.begin()), std::make_move_iterator(played.end()),
                   std::back_inserter(merged), kEarlier);
        queued_.swap(merged);
    }
    return *this;
}

std::vector<InputEvent> ScriptedInput::TakeDue(int frame) {
    std::vector<InputEvent> due;
    // Takes earlier frames too, so events of a frame that was skipped come out late instead of
    // blocking the front.
    while (!queued_.empty() && queued_.front().frame <= frame) {
        due.push_back(std::move(queued_.front().event));
        queued_.pop_front();
    }
    // Happens even when nothing was due: after TakeDue(7), a plain action goes to frame 8.
    now_ = frame + 1;
    offset_ = 0;
    return due;
}

}  // namespace us
