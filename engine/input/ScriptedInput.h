#pragma once
// Input for tests and replays: actions queued for a frame (the next one by default) and fed
// to the InputSystem at that frame's BeginFrame, as if a device had produced them.
#include <deque>
#include <vector>

#include "engine/input/InputEvent.h"

namespace us {

class InputRecording;

class ScriptedInput {
public:
    // Actions go to the frame `frames` frames from now (0 = the next frame to run).
    ScriptedInput& After(int frames);
    ScriptedInput& PressKey(KeyCode key);
    ScriptedInput& ReleaseKey(KeyCode key);
    // Down on one frame, up on the next.
    ScriptedInput& TapKey(KeyCode key);
    ScriptedInput& MoveMouse(Vec2 pixels);
    // Relative motion, as with a captured cursor.
    ScriptedInput& MouseMotion(Vec2 pixels);
    ScriptedInput& PressMouse(int button);
    ScriptedInput& ReleaseMouse(int button);
    ScriptedInput& Scroll(Vec2 clicks);
    // `finger` is a device id of the script's choosing; the game sees its own fingerId.
    ScriptedInput& TouchDown(int finger, Vec2 pixels);
    ScriptedInput& TouchMove(int finger, Vec2 pixels);
    ScriptedInput& TouchUp(int finger, Vec2 pixels);
    ScriptedInput& TouchCancel(int finger);
    ScriptedInput& SetAxis(std::string name, float value);
    ScriptedInput& ClearAxis(std::string name);
    ScriptedInput& SetButton(std::string name, bool held);
    ScriptedInput& PadButton(int pad, KeyCode button, bool down);
    ScriptedInput& PadAxis(int pad, GamepadAxis axis, float value);
    ScriptedInput& Add(InputEvent event);
    // Queues every frame of a recording, its frame 0 landing on the next frame to run.
    ScriptedInput& Play(const InputRecording& recording);

    bool Pending() const { return !queued_.empty(); }
    void Clear() { queued_.clear(); }

    // Called by the InputSystem at the start of `frame`: the events due by then, by frame and
    // within a frame in queued order. Later actions are timed from the frame after it.
    std::vector<InputEvent> TakeDue(int frame);

private:
    struct Queued {
        int frame;
        InputEvent event;
    };
    // In frame order, the actions of one frame in the order they were queued, so that each
    // frame takes its actions from the front: a long replay costs its length, not its
    // length times its frames.
    std::deque<Queued> queued_;
    int now_ = 0;     // the next frame to run
    int offset_ = 0;  // frames from now for the next action
    Vec2 mouse_{0, 0};
};

}  // namespace us
