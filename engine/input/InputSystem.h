#pragma once
// The engine module that samples input at the start of each frame. The window's event pump
// hands it every SDL event; scripts and recordings queue the same device-independent events
// for given frames. Input (the static facade) reads the snapshot this system keeps.
#include <array>
#include <bitset>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/Touch.h"

union SDL_Event;

namespace us {

class InputRecording;

// The kind of device the player touched last, so prompts can match it.
enum class InputDevice { None, KeyboardMouse, Gamepad, Touch };

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Adds the system to the engine; the one entry point. With a config folder set, its
    // bindings are read from there and the gamepads opened; otherwise the built-in bindings.
    static InputSystem& Install(Engine& engine);
    // The player's config folder (input-bindings.json, gamecontrollerdb.txt), set once by the
    // game at start. Empty (tests, tools): built-in bindings, no gamepads, nothing written.
    static std::string configFolder;
    // Null when none is installed.
    static InputSystem* Current();

    // From the window's pump; events between frames are applied at the next BeginFrame.
    // Events the input system has no use for are ignored.
    void HandleEvent(const SDL_Event& event);
    // Queues a device-independent event for the next BeginFrame.
    void Queue(InputEvent event);
    // Starts SDL's game controller subsystem (which honours SDL_GAMECONTROLLERCONFIG), adds
    // the mapping database `mappingFile` when it is given and exists, and opens every pad
    // already connected; later ones open on SDL's added event. False, with a warning, when
    // the subsystem cannot start; the game goes on without pads.
    bool EnableGamepads(const std::string& mappingFile = {});
    // Pads open now, by slot.
    int gamepadCount() const { return int(padHandles_.size()); }

    // The desktop set-up: the player's bindings from DIR/input-bindings.json (written with
    // the defaults on first run) and gamepads, with DIR/gamecontrollerdb.txt when present.
    void LoadDesktopConfig(const std::string& configDir);

    // Drawable pixels per window coordinate (high-density displays); mouse coordinates
    // are scaled by it. The screen size itself is read from Screen.
    void SetPixelsPerPoint(float ppp) { pixelsPerPoint_ = ppp > 0 ? ppp : 1; }

    InputBindings& bindings() { return bindings_; }
    void SetBindings(InputBindings b) { bindings_ = std::move(b); }
    ScriptedInput& script() { return script_; }
    // Every event applied from the next frame on is added to `recording`, frames counted
    // from that frame; null stops recording.
    void Record(InputRecording* recording);

    void BeginFrame() override;

    // The snapshot, for the facade. A claimed key reads as up here and in the named buttons.
    const std::vector<Touch>& touches() const { return touches_; }
    bool Key(KeyCode k) const { return held_[Index(k)] && !claimed_[Index(k)]; }
    bool KeyDown(KeyCode k) const { return down_[Index(k)] && !claimed_[Index(k)]; }
    bool KeyUp(KeyCode k) const { return up_[Index(k)] && !claimed_[Index(k)]; }
    bool AnyKey() const { return (held_ & ~claimed_).any(); }
    bool AnyKeyDown() const { return (down_ & ~claimed_).any(); }
    // The device's own state, claimed or not: what the pointer queries answer.
    bool KeyRaw(KeyCode k) const { return held_[Index(k)]; }
    bool KeyDownRaw(KeyCode k) const { return down_[Index(k)]; }
    bool KeyUpRaw(KeyCode k) const { return up_[Index(k)]; }
    // Takes the press of `k` (held, or going down or up this frame) for whoever claims it: a
    // panel's control or a Back press. Until the key is let go it reads as up to everyone
    // else, so the press that works a panel never also fires, kicks or pauses. A key that is
    // not pressed is left alone.
    void Claim(KeyCode k);
    bool Claimed(KeyCode k) const { return claimed_[Index(k)]; }
    // Whether one of `keys` went down this frame unclaimed; each that did is claimed.
    bool TakeDown(std::initializer_list<KeyCode> keys);
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 scrollDelta() const { return scroll_; }
    bool mouseSeen() const { return mouseSeen_; }
    // Nullopt for a name the bindings and the script do not know.
    std::optional<float> Axis(std::string_view name, bool raw) const;
    // The smoothed axis as the keys and the pad alone give it (the pointer is not looking).
    std::optional<float> AxisWithoutMouse(std::string_view name) const;
    enum class Edge { Held, Down, Up };
    std::optional<bool> Button(std::string_view name, Edge edge) const;
    void ResetAxes();
    // [-1, 1] with y up; triggers [0, 1]. The strongest of all pads.
    float PadAxisValue(GamepadAxis axis) const;
    // What the pad gives axis `a` before its invert: 0 within the dead zone, rising from 0
    // just past it, times the pad sensitivity. The axis holds the stronger of this and the
    // mouse, so a caller can tell which of the two it came from.
    float PadTerm(const AxisBinding& a) const;
    int frame() const { return frame_; }

    // Asks the pad used last for a rumble (clamped: strengths to [0, 1], at most 5 s). Every
    // request is counted and the last one kept, pad or not, so headless runs can check them.
    struct RumbleRequest {
        float low = 0, high = 0;
        int ms = 0;
    };
    void Rumble(float low, float high, int ms);
    int rumbleCount() const { return rumbleCount_; }
    RumbleRequest lastRumble() const { return lastRumble_; }
    InputDevice lastDevice() const { return lastDevice_; }

private:
    struct Finger {
        long long device = 0;
        bool fromMouse = false;
        bool drivesMouse = false;  // simulateMouseWithTouches: this finger is the mouse
        int id = 0;
        Vec2 position{0, 0};
        Vec2 previous{0, 0};
        double lastChange = 0;
        bool began = true;
        bool ending = false;
        bool canceled = false;
        bool reportedEnd = false;
    };
    struct AxisState {
        float keys = 0;  // smoothed key contribution
        float raw = 0;
        float smooth = 0;
    };
    static constexpr int kPads = 4;
    static constexpr int kPadButtons = 15;

    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void Apply(const InputEvent& e);
    void Press(KeyCode k);
    void Release(KeyCode k);
    void ReleaseAll();
    Finger* FindFinger(long long device, bool fromMouse);
    void FingerDown(long long device, bool fromMouse, Vec2 pos);
    void FingerMove(long long device, bool fromMouse, Vec2 pos);
    void FingerUp(long long device, bool fromMouse, Vec2 pos, bool cancel);
    void BuildTouches();
    void UpdateAxes(float dt);
    float KeyTarget(const AxisBinding& a) const;
    float OtherSources(const AxisBinding& a) const;
    bool Held(const ButtonBinding& b) const;
    int PadSlot(int instanceId);
    std::optional<int> KnownPadSlot(int instanceId) const;
    void OpenPad(int deviceIndex);
    void PadButton(int pad, int button, bool down);
    Vec2 MouseToScreen(int x, int y) const;

    InputBindings bindings_;
    ScriptedInput script_;
    InputRecording* recording_ = nullptr;
    int recordStart_ = 0;
    std::vector<InputEvent> queue_;
    int frame_ = -1;

    std::bitset<kKeyCodeCount> held_, down_, up_, claimed_;
    Vec2 mouse_{0, 0}, mouseDelta_{0, 0}, scroll_{0, 0};
    bool mouseSeen_ = false;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::array<std::array<float, static_cast<size_t>(GamepadAxis::Count)>, kPads> padAxes_{};
    std::array<std::bitset<kPadButtons>, kPads> padButtons_{};
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> padPrevious_{};
    std::map<std::string, float, std::less<>> scriptedAxes_;
    std::map<std::string, bool, std::less<>> scriptedHeld_, scriptedDown_, scriptedUp_;
    std::map<std::string, AxisState, std::less<>> axisStates_;
    std::map<int, int> padSlots_;      // SDL joystick instance id -> pad index
    std::map<int, void*> padHandles_;  // pad index -> SDL_GameController*
    float pixelsPerPoint_ = 1;
    double lastRealtime_ = 0;
    bool gamepadsStarted_ = false;
    InputDevice lastDevice_ = InputDevice::None;
    int lastPad_ = 0;
    int rumbleCount_ = 0;
    RumbleRequest lastRumble_;
};

}  // namespace us
