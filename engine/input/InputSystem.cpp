/*
 * Collects SDL, scripted and directly queued input and turns it once per frame into key, mouse,
 * touch, pad and axis state. HandleEvent only translates SDL events and queues them; BeginFrame
 * clears the previous frame's edges, drains the queue through Apply, then builds the touches and
 * updates the axes. Axis and Button read the result, with scripted values looked up first. Because
 * live and scripted events share that one queue, a recording taken as it drains holds both.
 * Claimed keys stay physically held but are hidden from the named buttons until they are pressed
 * again.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"

namespace us {
namespace {

// The instance constructed last; the system does not own itself through this pointer.
InputSystem* current = nullptr;

// Relies on the enumerators after `base` being consecutive, so reordering KeyCode would break each
// range mapped through it.
KeyCode Plus(KeyCode base, int n) {
    return static_cast<KeyCode>(static_cast<int>(base) + n);
}

// Maps by the key's symbol, not its place on the keyboard. Letters, digits, F1 to F12 and keypad 1
// to 9 are consecutive in SDL, so SDLK_c becomes A plus 2. Keypad 0 comes after keypad 9 in SDL
// and needs its own case. Keys without a mapping give nullopt and HandleEvent drops them.
std::optional<KeyCode> KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Plus(KeyCode::A, k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return Plus(KeyCode::Alpha0, k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return Plus(KeyCode::F1, k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Plus(KeyCode::Keypad1, k - SDLK_KP_1);
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        default:
            return std::nullopt;
    }
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2.
std::optional<int> MouseButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return std::nullopt;
    }
}

std::optional<GamepadAxis> PadAxisFromSdl(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::TriggerRight;
        default:
            return std::nullopt;
    }
}

// Keeps the sign of the winner: 0.3 and -0.8 give -0.8. On a tie the first argument wins.
float MaxMagnitude(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

// Callers check that `button` is 0 to 4 first; a larger number would land on an unrelated key.
KeyCode MouseKey(int button) {
    return Plus(KeyCode::Mouse0, button);
}

}  // namespace

InputSystem::InputSystem() : bindings_(InputBindings::Defaults()) {
    if (current) Log::Warning("A second InputSystem replaces the first");
    current = this;
    Input::Reset();
}

InputSystem::~InputSystem() {
    // The controllers are closed before the subsystem they belong to is shut down.
    for (auto& [pad, handle] : padHandles_)
        if (handle) SDL_GameControllerClose(static_cast<SDL_GameController*>(handle));
    if (gamepadsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // A newer instance may have taken over already, and its pointer must survive this destructor.
    if (current == this) current = nullptr;
}

// While this is empty, Install loads no desktop config: the built-in bindings stay and gamepads
// are not started. It has to be set before the first Install to have an effect.
std::string InputSystem::configFolder;

InputSystem& InputSystem::Install(Engine& engine) {
    // Repeated calls return the same system and do not load the config again.
    if (auto* existing = engine.GetSystem<InputSystem>()) return *existing;
    InputSystem& input = *engine.AddSystem<InputSystem>(SystemSlot::kInput);
    if (!configFolder.empty()) input.LoadDesktopConfig(configFolder);
    return input;
}

InputSystem* InputSystem::Current() {
    return current;
}

// Nothing changes until the next BeginFrame, which applies the queued events in the order they
// arrived.
void InputSystem::Queue(InputEvent event) {
    queue_.push_back(std::move(event));
}

void InputSystem::Record(InputRecording* recording) {
    recording_ = recording;
    // BeginFrame raises frame_ before it records, so the next frame becomes frame 0 of the
    // recording: at frame 41 the start is 42, and the next event is stored with 42 - 42. The
    // recording is only pointed to, so it must outlive its use here; null stops recording.
    recordStart_ = frame_ + 1;
}

// False only when SDL cannot start its controller support; a mapping file that fails to load is
// logged and the pads still work with the mappings SDL has. A second call does not start the
// subsystem again, so the destructor has just one start to undo.
bool InputSystem::EnableGamepads(const std::string& mappingFile) {
    if (!gamepadsStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warning(std::string("Gamepads unavailable: ") + SDL_GetError());
            return false;
        }
        gamepadsStarted_ = true;
    }
    // Read here, not by SDL, so that only a regular file is opened: a FIFO would hold up the start.
    std::string text, why;
    Files::ReadResult read =
        mappingFile.empty() ? Files::ReadResult::Missing : Files::Read(mappingFile, text, &why);
    if (read == Files::ReadResult::Read) {
        // The final 1 makes SDL free the memory stream; the text itself stays ours and lives until
        // the end of this function. The result is the number of mappings added, or -1.
        int n = SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), int(text.size())), 1);
        if (n < 0)
            Log::Warning("Could not read gamepad mappings " + mappingFile + ": " + SDL_GetError());
        else
            Log::Info("Gamepad mappings loaded: " + std::to_string(n));
    } else if (read != Files::ReadResult::Missing) {
        Log::Warning("Could not read gamepad mappings " + mappingFile + ": " + why);
    }
    // SDL also announces the pads present at start; OpenPad ignores the second opening.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) OpenPad(i);
    return true;
}

void InputSystem::OpenPad(int deviceIndex) {
    // Both checks matter: PadSlot can give a slot to a pad from one of its events before the pad
    // has a handle, and such a pad still has to be opened.
    if (auto slot = KnownPadSlot(SDL_JoystickGetDeviceInstanceID(deviceIndex));
        slot && padHandles_.count(*slot))
        return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning(std::string("Could not open gamepad: ") + SDL_GetError());
        return;
    }
    // Later pad events carry the instance id, while the device index can change as pads come and
    // go, so slots are keyed by the id.
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    int slot = PadSlot(id);
    if (slot < 0) {
        Log::Warning("Gamepad ignored: " + std::to_string(kPads) + " are connected already");
        // Without a slot the handle is stored nowhere, so it has to be closed here.
        SDL_GameControllerClose(gc);
        return;
    }
    padHandles_[slot] = gc;
    const char* name = SDL_GameControllerName(gc);
    Log::Info("Gamepad " + std::to_string(slot) + " connected: " + (name ? name : "?"));
}

void InputSystem::LoadDesktopConfig(const std::string& configDir) {
    SetBindings(InputBindings::LoadOrCreate(configDir + "/input-bindings.json"));
    EnableGamepads(configDir + "/gamecontrollerdb.txt");
}

// Converts window points with y down to pixels with y up. At 2 pixels per point and a height of
// 1200, the point (100, 50) becomes (200, 1100).
Vec2 InputSystem::MouseToScreen(int x, int y) const {
    return Vec2(float(x) * pixelsPerPoint_, float(Screen::height) - float(y) * pixelsPerPoint_);
}

// Unlike PadSlot this never assigns a slot, so asking about an unknown pad leaves the table as it
// was.
std::optional<int> InputSystem::KnownPadSlot(int instanceId) const {
    auto it = padSlots_.find(instanceId);
    if (it == padSlots_.end()) return std::nullopt;
    return it->second;
}

// Gives a new pad the lowest free slot and a known one its old slot. With pads in slots 0 and 1,
// unplugging the first lets the next newcomer take 0. Returns -1 when all slots are taken.
int InputSystem::PadSlot(int instanceId) {
    auto it = padSlots_.find(instanceId);
    if (it != padSlots_.end()) return it->second;
    for (int slot = 0; slot < kPads; ++slot) {
        bool used =
            std::any_of(padSlots_.begin(), padSlots_.end(), [&](auto& p) { return p.second == slot; });
        if (!used) {
            padSlots_[instanceId] = slot;
            return slot;
        }
    }
    return -1;
}

// Runs between frames, so it leaves keys, mouse and fingers alone and only queues. Opening and
// closing controllers is the exception: that happens at once.
void InputSystem::HandleEvent(const SDL_Event& ev) {
    InputEvent e;
    using K = InputEvent::Kind;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's auto-repeat is not a new press.
            if (ev.key.repeat) return;
            auto key = KeyFromSdl(ev.key.keysym.sym);
            if (!key) return;
            e.kind = ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            e.key = *key;
            break;
        }
        case SDL_MOUSEMOTION:
            // SDL's own mouse made from touches: touches drive the mouse here instead.
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            e.kind = K::MouseMove;
            e.position = MouseToScreen(ev.motion.x, ev.motion.y);
            // Relative motion needs the same flip and scale as the position, but no offset from
            // the height.
            e.delta = Vec2(float(ev.motion.xrel), -float(ev.motion.yrel)) * pixelsPerPoint_;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return;
            auto b = MouseButtonFromSdl(ev.button.button);
            if (!b) return;
            // The press lands where the button event says, even without a motion first.
            InputEvent move;
            // The extra move has a zero delta, so it places the pointer without turning the
            // camera. It is queued ahead of the button event so that the press already sees the
            // new position.
            move.kind = K::MouseMove;
            move.position = MouseToScreen(ev.button.x, ev.button.y);
            if (move.position != mouse_ || !mouseSeen_) Queue(move);
            e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
            e.button = *b;
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With a flipped ("natural") wheel SDL reports the values reversed; the sign undoes
            // that.
            float sign = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            e.kind = K::Scroll;
            e.delta = Vec2(ev.wheel.preciseX, ev.wheel.preciseY) * sign;
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // SDL's own touches made from the mouse: mouseAsTouch does that here.
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            e.kind = ev.type == SDL_FINGERDOWN ? K::TouchDown
                     : ev.type == SDL_FINGERUP ? K::TouchUp
                                               : K::TouchMove;
            e.finger = static_cast<long long>(ev.tfinger.fingerId);
            // SDL gives finger positions as 0 to 1 from the top left: y = 0.25 on a screen 1000
            // pixels high becomes 750.
            e.position =
                Vec2(ev.tfinger.x * float(Screen::width), (1.0f - ev.tfinger.y) * float(Screen::height));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index here, an instance id in every other pad event.
            OpenPad(ev.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto slot = KnownPadSlot(ev.cdevice.which);
            if (!slot) return;
            // The slot is free for the next pad from here on. That is in order because PadRemoved
            // is queued now, ahead of whatever a new pad in this slot will send.
            padSlots_.erase(ev.cdevice.which);
            if (auto it = padHandles_.find(*slot); it != padHandles_.end()) {
                if (it->second) SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                padHandles_.erase(it);
            }
            Log::Info("Gamepad " + std::to_string(*slot) + " disconnected");
            e.kind = K::PadRemoved;
            e.pad = *slot;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // A pad that is not known yet gets a slot from its first event.
            int slot = PadSlot(ev.cbutton.which);
            if (slot < 0 || ev.cbutton.button >= kPadButtons) return;
            e.kind = ev.type == SDL_CONTROLLERBUTTONDOWN ? K::PadButtonDown : K::PadButtonUp;
            e.pad = slot;
            e.button = ev.cbutton.button;
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int slot = PadSlot(ev.caxis.which);
            auto axis = PadAxisFromSdl(ev.caxis.axis);
            if (slot < 0 || !axis) return;
            // The raw range is lopsided: -32768 / 32767 falls just below -1 and is cut to -1,
            // while 32767 gives exactly 1.
            float v = std::max(-1.0f, float(ev.caxis.value) / 32767.0f);
            // SDL's sticks read positive downwards; the game's y is up.
            if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY) v = -v;
            e.kind = K::PadAxis;
            e.pad = slot;
            e.button = static_cast<int>(*axis);
            e.value = v;
            break;
        }
        case SDL_WINDOWEVENT:
            if (ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
            e.kind = K::FocusLost;
            break;
        default:
            return;
    }
    Queue(std::move(e));
}

// ---- applying events ----

void InputSystem::Press(KeyCode k) {
    // A key already held makes no second down edge, which matters where two sources share a key,
    // such as a finger and the mouse on Mouse0.
    if (held_[Index(k)]) return;
    held_[Index(k)] = true;
    down_[Index(k)] = true;
    // A new press is nobody's yet, even let go and pressed again within one frame.
    claimed_.reset(Index(k));
}

void InputSystem::Release(KeyCode k) {
    // Only a held key gives an up edge. The down edge is left in place, so a tap within one frame
    // shows both.
    if (!held_[Index(k)]) return;
    held_[Index(k)] = false;
    up_[Index(k)] = true;
}

// Goes through Release so that the game sees an up edge for each held key in this frame. Scripted
// axes are left alone, since they hold until ClearAxis.
void InputSystem::ReleaseAll() {
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) Release(static_cast<KeyCode>(i));
    // The keys are already released; without this, a bit left set on one pad would make PadButton
    // press the key again when another pad's button changes.
    for (auto& b : padButtons_)
        b.reset();
    for (auto& [name, held] : scriptedHeld_)
        if (held) {
            held = false;
            scriptedUp_[name] = true;
        }
    // A finger that drove the mouse needs no extra step, as Mouse0 was let go in the loop over the
    // keys.
    for (auto& f : fingers_) {
        f.ending = true;
        f.canceled = true;
    }
}

// All pads share one key per button, so the key follows whether any pad holds it. If pads 0 and 1
// both hold button 0 and pad 0 lets go, JoystickButton0 stays held.
void InputSystem::PadButton(int pad, int button, bool down) {
    if (pad < 0 || pad >= kPads || button < 0 || button >= kPadButtons) return;
    padButtons_[size_t(pad)][size_t(button)] = down;
    bool any =
        std::any_of(padButtons_.begin(), padButtons_.end(), [&](auto& b) { return b[size_t(button)]; });
    KeyCode k = Plus(KeyCode::JoystickButton0, button);
    if (any)
        Press(k);
    else
        Release(k);
}

// The mouse finger uses device 0, which a real touch may use as well, so the source has to match
// too. Ending fingers are skipped: the same device id can land again while its old finger still
// waits to be reported.
InputSystem::Finger* InputSystem::FindFinger(long long device, bool fromMouse) {
    for (auto& f : fingers_)
        if (f.device == device && f.fromMouse == fromMouse && !f.ending) return &f;
    return nullptr;
}

void InputSystem::FingerDown(long long device, bool fromMouse, Vec2 pos) {
    // A second down without an up counts as a move, so one device never owns two live fingers.
    if (FindFinger(device, fromMouse)) {
        FingerMove(device, fromMouse, pos);
        return;
    }
    bool anyDown = std::any_of(fingers_.begin(), fingers_.end(), [](auto& f) { return !f.ending; });
    // The finger is not stored at all, so its later moves and its lift find nothing and do
    // nothing.
    if (!Input::multiTouchEnabled && anyDown) return;
    // Takes the smallest id not in the list: with 0 and 2 present the new finger gets 1. Ending
    // fingers keep their id until they are erased, so it is not reused while the game can still
    // see it.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.id == id; }))
        ++id;
    Finger f;
    f.device = device;
    f.fromMouse = fromMouse;
    f.id = id;
    f.position = f.previous = pos;
    f.lastChange = Time::realtimeSinceStartup();
    // Only the first live touch drives the mouse. The new finger is not in the list yet, so it
    // does not count itself.
    bool touchDown =
        std::any_of(fingers_.begin(), fingers_.end(), [](auto& g) { return !g.ending && !g.fromMouse; });
    if (!fromMouse && Input::simulateMouseWithTouches && !touchDown) {
        f.drivesMouse = true;
        // The pointer jumps to the finger; only the finger's motion counts as mouse motion.
        mouse_ = pos;
        // Press clears the claim on the key, so the claim has to be set after it.
        Press(KeyCode::Mouse0);
        // A finger is not a click: the named buttons bound to the mouse do not hear it.
        claimed_.set(Index(KeyCode::Mouse0));
    }
    fingers_.push_back(f);
}

void InputSystem::FingerMove(long long device, bool fromMouse, Vec2 pos) {
    Finger* f = FindFinger(device, fromMouse);
    if (!f) return;
    if (f->drivesMouse) {
        // Must come before mouse_ is overwritten. Several moves in one frame add up to the whole
        // distance.
        mouseDelta_ += pos - mouse_;
        mouse_ = pos;
    }
    f->position = pos;
}

void InputSystem::FingerUp(long long device, bool fromMouse, Vec2 pos, bool cancel) {
    Finger* f = FindFinger(device, fromMouse);
    if (!f) return;
    // A cancelled finger stays at its last position; a lifted one first moves to where it left the
    // screen, so that last stretch also counts as mouse motion if it drives the mouse.
    if (!cancel) FingerMove(device, fromMouse, pos);
    // The finger stays in the list until BuildTouches has reported its end.
    f->ending = true;
    f->canceled = cancel;
    if (f->drivesMouse) Release(KeyCode::Mouse0);
}

namespace {
// Scripted names and focus changes come from no device; a resting stick's drift is not use.
std::optional<InputDevice> DeviceOf(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown:
        case K::KeyUp:
        case K::MouseMove:
        case K::MouseDown:
        case K::MouseUp:
        case K::Scroll:
            return InputDevice::KeyboardMouse;
        case K::TouchDown:
        case K::TouchMove:
        case K::TouchUp:
        case K::TouchCancel:
            return InputDevice::Touch;
        case K::PadButtonDown:
        case K::PadButtonUp:
            return InputDevice::Gamepad;
        case K::PadAxis:
            // At least half deflection is needed, in either direction. Apply uses the same test to
            // decide which pad was used last.
            if (std::abs(e.value) >= 0.5f) return InputDevice::Gamepad;
            return std::nullopt;
        case K::PadRemoved:
        case K::SetAxis:
        case K::ClearAxis:
        case K::SetButton:
        case K::FocusLost:
            break;
    }
    return std::nullopt;
}
}  // namespace

// The one place where events change the input state. Events may also come from a script or a
// recording, so pad and button numbers are checked here again.
void InputSystem::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (auto device = DeviceOf(e)) lastDevice_ = *device;
    switch (e.kind) {
        case K::KeyDown:
            Press(e.key);
            break;
        case K::KeyUp:
            Release(e.key);
            break;
        case K::MouseMove:
            // The first move has no earlier position to be relative to, so its delta is dropped.
            mouseDelta_ += mouseSeen_ ? e.delta : Vec2(0, 0);
            mouse_ = e.position;
            mouseSeen_ = true;
            if (Input::mouseAsTouch && held_[Index(KeyCode::Mouse0)]) FingerMove(0, true, mouse_);
            break;
        case K::MouseDown:
            if (e.button < 0 || e.button > 4) break;
            // The held test must run before Press below, which would make it false; a repeated
            // down then starts no second finger.
            if (e.button == 0 && Input::mouseAsTouch && !held_[Index(KeyCode::Mouse0)])
                FingerDown(0, true, mouse_);
            Press(MouseKey(e.button));
            // The button plays a finger, so it is not also the mouse's click.
            if (e.button == 0 && Input::mouseAsTouch) claimed_.set(Index(KeyCode::Mouse0));
            break;
        case K::MouseUp:
            if (e.button < 0 || e.button > 4) break;
            // Lifts the mouse finger whatever mouseAsTouch says now, so switching it off in
            // mid-press leaves no finger behind. Without such a finger the call does nothing.
            if (e.button == 0) FingerUp(0, true, mouse_, false);
            Release(MouseKey(e.button));
            break;
        case K::Scroll:
            scroll_ += e.delta;
            break;
        case K::TouchDown:
            FingerDown(e.finger, false, e.position);
            break;
        case K::TouchMove:
            FingerMove(e.finger, false, e.position);
            break;
        case K::TouchUp:
            FingerUp(e.finger, false, e.position, false);
            break;
        case K::TouchCancel:
            if (e.finger >= 0) {
                FingerUp(e.finger, false, e.position, true);
            } else {
                // FingerUp only marks fingers and never erases them, so the loop over the list
                // stays valid.
                for (auto& f : fingers_)
                    if (!f.ending && !f.fromMouse) FingerUp(f.device, false, f.position, true);
            }
            break;
        case K::PadButtonDown:
            PadButton(e.pad, e.button, true);
            if (e.pad >= 0 && e.pad < kPads) lastPad_ = e.pad;
            break;
        case K::PadButtonUp:
            PadButton(e.pad, e.button, false);
            break;
        case K::PadAxis:
            if (e.pad >= 0 && e.pad < kPads && e.button >= 0 &&
                e.button < static_cast<int>(GamepadAxis::Count)) {
                padAxes_[size_t(e.pad)][size_t(e.button)] = std::clamp(e.value, -1.0f, 1.0f);
                // Rumble goes to the pad last used, and a drifting stick on another pad must not
                // take that over.
                if (DeviceOf(e)) lastPad_ = e.pad;
            }
            break;
        case K::PadRemoved:
            if (e.pad < 0 || e.pad >= kPads) break;
            // Going through PadButton gives the up edges and keeps a key held when another pad
            // still holds the same button.
            for (int b = 0; b < kPadButtons; ++b)
                PadButton(e.pad, b, false);
            // No further axis event will come from this pad, so a stick held over when it was
            // unplugged would otherwise stay there.
            padAxes_[size_t(e.pad)] = {};
            break;
        case K::SetAxis:
            scriptedAxes_[e.name] = e.value;
            break;
        case K::ClearAxis:
            scriptedAxes_.erase(e.name);
            break;
        case K::SetButton: {
            bool on = e.value != 0;
            // Creates the entry when the name is new, so even a value of 0 makes the name known to
            // Button.
            bool& held = scriptedHeld_[e.name];
            // Edges come only from a change: setting a held button to 1 again gives no second
            // down.
            if (on && !held) scriptedDown_[e.name] = true;
            if (!on && held) scriptedUp_[e.name] = true;
            held = on;
            break;
        }
        case K::FocusLost:
            ReleaseAll();
            break;
    }
}

// ---- sampling ----

void InputSystem::Claim(KeyCode k) {
    if (k >= KeyCode::Count) return;
    const size_t i = Index(k);
    // Only a key with something to hide can be claimed: held now, or pressed or let go in this
    // frame.
    if (held_[i] || down_[i] || up_[i]) claimed_.set(i);
}

// Goes through all the keys without stopping at the first hit, so two keys pressed in the same
// frame are both claimed and neither reaches a named button afterwards.
bool InputSystem::TakeDown(std::initializer_list<KeyCode> keys) {
    bool any = false;
    for (KeyCode k : keys)
        if (k < KeyCode::Count && KeyDown(k)) {
            claimed_.set(Index(k));
            any = true;
        }
    return any;
}

// The order matters: old edges are cleared before new events set theirs, and touches and axes are
// derived only after all events have been applied.
void InputSystem::BeginFrame() {
    ++frame_;
    // A claim lasts through the frame its key is let go in.
    claimed_ &= held_;
    down_.reset();
    up_.reset();
    mouseDelta_ = scroll_ = Vec2(0, 0);
    scriptedDown_.clear();
    scriptedUp_.clear();
    // Taken before this frame's events change the pad axes; Button compares these values with the
    // new ones to find trigger edges.
    for (size_t i = 0; i < padPrevious_.size(); ++i)
        padPrevious_[i] = PadAxisValue(static_cast<GamepadAxis>(i));

    // Fingers reported as lifted last frame are gone now; the rest start the frame still.
    std::erase_if(fingers_, [](const Finger& f) { return f.reportedEnd; });
    // Makes a touch's delta cover just the moves applied in this frame.
    for (auto& f : fingers_)
        f.previous = f.position;

    // Scripted events due now join the end of the queue, so they act after the live ones and are
    // recorded as well.
    for (InputEvent& e : script_.TakeDue(frame_))
        queue_.push_back(std::move(e));
    std::vector<InputEvent> events;
    // The swap leaves an empty queue, so an event queued while these are applied waits for the
    // next frame and cannot disturb the loop.
    events.swap(queue_);
    for (const InputEvent& e : events) {
        if (recording_) recording_->Add(frame_ - recordStart_, e);
        Apply(e);
    }

    BuildTouches();
    double now = Time::realtimeSinceStartup();
    // Never negative, so a clock that steps back cannot move the axes the wrong way.
    float dt = float(std::max(0.0, now - lastRealtime_));
    lastRealtime_ = now;
    UpdateAxes(dt);
}

// Rebuilds the visible touches from the fingers, with one phase per finger and frame. A finger
// that lands and lifts in one frame shows Began now and Ended or Canceled in the next.
void InputSystem::BuildTouches() {
    touches_.clear();
    double now = Time::realtimeSinceStartup();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (f.began) {
            // A finger that landed and lifted within one frame still shows both phases.
            t.phase = TouchPhase::Began;
            f.began = false;
            // Movement within the landing frame is not reported as a delta.
            f.previous = f.position;
        } else if (f.ending) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            // BeginFrame erases the finger on this mark, so the final phase is visible for exactly
            // one frame.
            f.reportedEnd = true;
            t.deltaPosition = f.position - f.previous;
        } else {
            t.deltaPosition = f.position - f.previous;
            t.phase = t.deltaPosition == Vec2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        // Time since the touch last changed, not since the last frame: a finger that rests for
        // half a second and then moves reports about 0.5.
        t.deltaTime = float(now - f.lastChange);
        if (t.phase != TouchPhase::Stationary) f.lastChange = now;
        touches_.push_back(t);
    }
}

// Gives -1, 0 or 1; keys held on both sides cancel out, and several keys on one side count once.
// Claims are not looked at here.
float InputSystem::KeyTarget(const AxisBinding& a) const {
    bool pos = std::any_of(a.positive.begin(), a.positive.end(), [&](KeyCode k) { return held_[Index(k)]; });
    bool neg = std::any_of(a.negative.begin(), a.negative.end(), [&](KeyCode k) { return held_[Index(k)]; });
    return float(pos) - float(neg);
}

float InputSystem::OtherSources(const AxisBinding& a) const {
    float v = 0;
    switch (a.mouse) {
        case MouseAxis::X:
            // The delta is already the whole motion of the frame, so it is not multiplied by the
            // frame time.
            v = mouseDelta_.x * a.sensitivity;
            break;
        case MouseAxis::Y:
            v = mouseDelta_.y * a.sensitivity;
            break;
        case MouseAxis::ScrollWheel:
            v = scroll_.y * a.sensitivity;
            break;
        case MouseAxis::None:
            break;
    }
    // The stronger source wins rather than the sum, so mouse and stick used together do not add
    // up.
    if (a.pad) v = MaxMagnitude(v, PadTerm(a));
    return v;
}

// The cleaned request is stored and counted even when no pad is connected. Strengths are cut to 0
// to 1, with NaN and infinity read as 0, and the time to at most 5000 ms.
void InputSystem::Rumble(float low, float high, int ms) {
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    lastRumble_ = {unit(low), unit(high), std::clamp(ms, 0, 5000)};
    ++rumbleCount_;
    auto it = padHandles_.find(lastPad_);
    // The pad used last may be gone, or may never have been opened; the first open pad then stands
    // in.
    if (it == padHandles_.end() && !padHandles_.empty()) it = padHandles_.begin();
    if (it == padHandles_.end()) return;
    // A pad without motors answers -1; there is nothing to do about it.
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(it->second), Uint16(lastRumble_.low * 0xFFFF),
                             Uint16(lastRumble_.high * 0xFFFF), Uint32(lastRumble_.ms));
}

float InputSystem::PadTerm(const AxisBinding& a) const {
    if (!a.pad) return 0;
    float p = PadAxisValue(*a.pad);
    if (std::abs(p) < a.dead) return 0;
    // Rescaled so the response starts at 0 just past the dead zone.
    return std::copysign((std::abs(p) - a.dead) / (1 - a.dead), p) * a.padSensitivity;
}

// Only the key part is smoothed over time; mouse and pad values enter as they are. With a
// sensitivity of 3 and a frame of 0.1 s, a held key takes the value from 0 to 0.3.
void InputSystem::UpdateAxes(float dt) {
    for (const AxisBinding& a : bindings_.axes()) {
        AxisState& s = axisStates_[a.name];
        float target = KeyTarget(a);
        // A negative product means that the value and the target lie on opposite sides. From 0.6
        // with target -1 the value drops to 0, then the same frame moves it on towards -1.
        if (a.snap && target != 0 && s.keys * target < 0) s.keys = 0;
        float rate = target != 0 ? a.sensitivity : a.gravity;
        if (a.mouse != MouseAxis::None && target != 0) rate = 1e9f;  // mouse axes: keys are instant
        s.keys = math::MoveTowards(s.keys, target, rate * dt);
        float other = OtherSources(a);
        float sign = a.invert ? -1.0f : 1.0f;
        // The sign is applied last and s.keys stays uninverted, which is why AxisWithoutMouse
        // applies it again itself.
        s.raw = MaxMagnitude(target, other) * sign;
        s.smooth = MaxMagnitude(s.keys, other) * sign;
    }
}

// Keys stay held, so an axis whose key is still down builds up again from 0 at the next update.
void InputSystem::ResetAxes() {
    for (auto& [name, s] : axisStates_)
        s = AxisState{};
    mouseDelta_ = scroll_ = Vec2(0, 0);
}

// The strongest deflection over all pads, sign included, so the pads act as one.
float InputSystem::PadAxisValue(GamepadAxis axis) const {
    float v = 0;
    for (auto& pad : padAxes_)
        v = MaxMagnitude(v, pad[size_t(axis)]);
    return v;
}

std::optional<float> InputSystem::Axis(std::string_view name, bool raw) const {
    // A scripted value replaces the bound one entirely and is returned as given: no smoothing, no
    // inversion, and the same for raw and smooth.
    if (auto it = scriptedAxes_.find(name); it != scriptedAxes_.end()) return it->second;
    auto it = axisStates_.find(name);
    // Also the answer for a bound axis that has not been through its first UpdateAxes.
    if (it == axisStates_.end()) return std::nullopt;
    return raw ? it->second.raw : it->second.smooth;
}

std::optional<float> InputSystem::AxisWithoutMouse(std::string_view name) const {
    if (auto it = scriptedAxes_.find(name); it != scriptedAxes_.end()) return it->second;
    auto it = axisStates_.find(name);
    const AxisBinding* a = bindings_.FindAxis(name);
    if (it == axisStates_.end() || !a) return std::nullopt;
    // The stored smooth value has the mouse mixed in, so the result is put together again from the
    // key part and the pad.
    return MaxMagnitude(it->second.keys, PadTerm(*a)) * (a->invert ? -1.0f : 1.0f);
}

bool InputSystem::Held(const ButtonBinding& b) const {
    if (std::any_of(b.keys.begin(), b.keys.end(), [&](KeyCode k) { return Key(k); })) return true;
    return b.padAxis && PadAxisValue(*b.padAxis) > b.threshold;
}

// Nullopt means that the name is neither bound nor was ever set by a script. A scripted true
// answers at once, while a scripted false does not block the real keys: the binding is still
// asked.
std::optional<bool> InputSystem::Button(std::string_view name, Edge edge) const {
    auto lookup = [&](const auto& map) {
        // Uses find rather than [], so a query adds no entry and cannot make a name known.
        auto it = map.find(name);
        return it != map.end() && it->second;
    };
    const ButtonBinding* b = bindings_.FindButton(name);
    bool scripted = scriptedHeld_.count(name) > 0;
    if (!b && !scripted) return std::nullopt;
    bool r = false;
    switch (edge) {
        case Edge::Held:
            r = lookup(scriptedHeld_);
            break;
        case Edge::Down:
            r = lookup(scriptedDown_);
            break;
        case Edge::Up:
            r = lookup(scriptedUp_);
            break;
    }
    if (r || !b) return r;
    // For the down and up edges: a key claimed elsewhere does not trigger the named button.
    auto anyKey = [&](const std::bitset<kKeyCodeCount>& bits) {
        return std::any_of(b->keys.begin(), b->keys.end(),
                           [&](KeyCode k) { return bits[Index(k)] && !claimed_[Index(k)]; });
    };
    bool trigNow = b->padAxis && PadAxisValue(*b->padAxis) > b->threshold;
    // Trigger edges come from comparing two frames: with a threshold of 0.5, going from 0.4 to 0.7
    // is a Down and the way back an Up. Both values are the strongest over all pads, so a second
    // pad's trigger gives no new edge while the first is still held.
    bool trigBefore = b->padAxis && padPrevious_[size_t(*b->padAxis)] > b->threshold;
    switch (edge) {
        case Edge::Held:
            return Held(*b);
        case Edge::Down:
            return anyKey(down_) || (trigNow && !trigBefore);
        case Edge::Up:
            return anyKey(up_) || (!trigNow && trigBefore);
    }
    return false;
}

}  // namespace us
