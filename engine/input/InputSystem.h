#pragma once
// The engine module that samples input at the start of each frame. The window's event pump
// hands it every SDL event; scripts and recordings queue the same events for given frames.
// Input (the static facade) reads the snapshot this system keeps.
#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

union SDL_Event;

namespace us {

class ScriptedInput;
class InputRecording;

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    // Adds the system to the engine with the default bindings; the one entry point.
    static InputSystem& Install(Engine& engine);
    // Null when none is installed.
    static InputSystem* Current();

    // From the window's pump; events between frames are applied at the next BeginFrame.
    void HandleEvent(const SDL_Event& event);
    // Queues a device-independent event for the next BeginFrame.
    void Queue(InputEvent event);
    // Opens gamepads through SDL's game controller API, loading the mapping database
    // `mappingFile` if given (SDL_GAMECONTROLLERCONFIG is honoured by SDL itself).
    // False, with a warning, when the subsystem cannot start; the game goes on without pads.
    bool EnableGamepads(const std::string& mappingFile = {});

    // The screen in pixels; mouse and touch coordinates are flipped and scaled with it.
    // `pixelsPerPoint` is drawable pixels per window coordinate (high-dpi displays).
    void SetScreenSize(int width, int height, float pixelsPerPoint = 1.0f);

    InputBindings& bindings() { return bindings_; }
    ScriptedInput& script();
    // Every event applied from now on is kept in `recording` (null stops recording).
    void Record(InputRecording* recording) { recording_ = recording; }

    void BeginFrame() override;

    // Snapshot reads for the facade.
    const std::vector<Touch>& touches() const { return touches_; }
    bool Key(KeyCode k) const { return held_[Index(k)]; }
    bool KeyDown(KeyCode k) const { return down_[Index(k)]; }
    bool KeyUp(KeyCode k) const { return up_[Index(k)]; }
    bool AnyKey() const { return held_.any(); }
    bool AnyKeyDown() const { return down_.any(); }
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 scrollDelta() const { return scroll_; }
    float Axis(std::string_view name, bool raw);
    bool Button(std::string_view name, int which);  // 0 held, 1 down, 2 up
    void ResetAxes();
    float PadAxis(int pad, GamepadAxis axis) const;

private:
    struct Finger {
        long long device = 0;
        int id = 0;
        Vec2 position{0, 0};
        Vec2 previous{0, 0};
        double lastChange = 0;
        bool began = false;
        bool ended = false;
        bool canceled = false;
    };
    struct AxisState {
        float smoothed = 0;
        float raw = 0;
        int frame = -1;
    };

    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void Apply(const InputEvent& e);
    void Press(KeyCode k);
    void Release(KeyCode k);
    Finger* FindFinger(long long device);
    void FingerDown(long long device, Vec2 pos);
    void FingerUp(long long device, Vec2 pos, bool cancel);
    void BuildTouches();
    float RawAxis(const AxisBinding& a) const;
    bool ButtonHeld(const ButtonBinding& b) const;
    bool ButtonEdge(const ButtonBinding& b, bool down) const;
    void ReportUnknown(std::string_view name);
    Vec2 ToScreen(float x, float y) const;

    InputBindings bindings_;
    std::unique_ptr<ScriptedInput> script_;
    InputRecording* recording_ = nullptr;
    std::vector<InputEvent> queue_;

    std::bitset<kKeyCodeCount> held_, down_, up_;
    Vec2 mouse_{0, 0}, mouseDelta_{0, 0}, scroll_{0, 0};
    Vec2 lastMouse_{0, 0};
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    static constexpr int kPads = 4;
    std::array<std::array<float, static_cast<size_t>(GamepadAxis::Count)>, kPads> padAxes_{};
    std::map<std::string, float, std::less<>> scriptedAxes_;
    std::map<std::string, bool, std::less<>> scriptedButtons_, scriptedDown_, scriptedUp_;
    std::map<std::string, AxisState, std::less<>> axisStates_;
    std::vector<std::string> unknown_;
    std::map<int, int> padSlots_;  // SDL joystick instance id -> pad index
    int width_ = 0, height_ = 0;
    float pixelsPerPoint_ = 1;
    bool mouseFinger_ = false;
    bool gamepadsOpen_ = false;
};

}  // namespace us
