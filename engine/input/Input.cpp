/*
 * Answers each input query by asking whichever InputSystem is current at the moment of the call,
 * and gives 0, false or a default value when there is none. It keeps no frame state of its own,
 * only three option flags and the set of names already reported as unknown; Reset restores both.
 * Queries by name get an empty optional back for an unknown name, which becomes an error line and
 * a neutral answer.
 */
#include "engine/input/Input.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace us {

bool Input::simulateMouseWithTouches = true;
bool Input::mouseAsTouch = false;
bool Input::multiTouchEnabled = true;

namespace {

std::set<std::string, std::less<>>& reported() {
    static std::set<std::string, std::less<>> names;
    return names;
}

// The whole line is the key in the set, so an axis and a button that share a name each get their
// own error. A name polled every frame logs once, then again only after Reset has emptied the set.
void ReportUnknown(std::string_view kind, std::string_view name) {
    std::string line = std::string(kind) + " " + std::string(name) + " is not set up";
    if (!reported().insert(line).second) return;
    Log::Error(line);
}

}  // namespace

void Input::Reset() {
    simulateMouseWithTouches = true;
    mouseAsTouch = false;
    multiTouchEnabled = true;
    reported().clear();
}

int Input::touchCount() {
    auto* s = InputSystem::Current();
    return s ? int(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    auto* s = InputSystem::Current();
    // The index is tested as an int before the cast to size_t, where -1 would become a huge
    // number. With two touches, 0 and 1 pass and 2 logs; this error repeats on each bad call.
    if (!s || index < 0 || index >= int(s->touches().size())) {
        Log::Error("Index out of bounds in Input.GetTouch: " + std::to_string(index));
        return Touch{};
    }
    return s->touches()[size_t(index)];
}

bool Input::touchSupported() {
    return true;
}

bool Input::GetKey(KeyCode key) {
    auto* s = InputSystem::Current();
    // The bound keeps KeyCode::Count and values beyond it from reaching the InputSystem.
    return s && key < KeyCode::Count && s->Key(key);
}

bool Input::GetKeyDown(KeyCode key) {
    auto* s = InputSystem::Current();
    return s && key < KeyCode::Count && s->KeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    auto* s = InputSystem::Current();
    return s && key < KeyCode::Count && s->KeyUp(key);
}

bool Input::anyKey() {
    auto* s = InputSystem::Current();
    return s && s->AnyKey();
}

bool Input::anyKeyDown() {
    auto* s = InputSystem::Current();
    return s && s->AnyKeyDown();
}

namespace {
// Relies on the five mouse key codes being consecutive from Mouse0: button 2 gives Mouse0 + 2.
KeyCode MouseKey(int button) {
    return button >= 0 && button <= 4 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                      : KeyCode::None;
}
}  // namespace

// The pointer's own state: a press claimed by a panel's control is still the pointer's.
bool Input::GetMouseButton(int button) {
    auto* s = InputSystem::Current();
    // GetKey asks Key rather than KeyRaw, so the two may differ for the same button.
    return s && button >= 0 && button <= 4 && s->KeyRaw(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    auto* s = InputSystem::Current();
    return s && button >= 0 && button <= 4 && s->KeyDownRaw(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    auto* s = InputSystem::Current();
    return s && button >= 0 && button <= 4 && s->KeyUpRaw(MouseKey(button));
}

Vec2 Input::mousePosition() {
    auto* s = InputSystem::Current();
    return s ? s->mousePosition() : Vec2(0, 0);
}

Vec2 Input::mouseScrollDelta() {
    auto* s = InputSystem::Current();
    return s ? s->scrollDelta() : Vec2(0, 0);
}

bool Input::mousePresent() {
    auto* s = InputSystem::Current();
    return s && s->mouseSeen();
}

void Input::Rumble(float low, float high, int ms) {
    if (auto* s = InputSystem::Current()) s->Rumble(low, high, ms);
}

float Input::GetAxis(std::string_view name) {
    auto* s = InputSystem::Current();
    if (!s) return 0;
    // An empty result means the name is unknown, which a plain 0 could not tell from an axis at
    // rest.
    auto v = s->Axis(name, false);
    if (!v) ReportUnknown("Input Axis", name);
    return v.value_or(0.0f);
}

float Input::GetAxisRaw(std::string_view name) {
    auto* s = InputSystem::Current();
    if (!s) return 0;
    auto v = s->Axis(name, true);
    if (!v) ReportUnknown("Input Axis", name);
    return v.value_or(0.0f);
}

namespace {
// Without an InputSystem it returns before the lookup, so no name is reported as unknown merely
// because input is not installed yet.
bool ButtonQuery(std::string_view name, InputSystem::Edge edge) {
    auto* s = InputSystem::Current();
    if (!s) return false;
    auto v = s->Button(name, edge);
    if (!v) ReportUnknown("Input Button", name);
    return v.value_or(false);
}
}  // namespace

bool Input::GetButton(std::string_view name) {
    return ButtonQuery(name, InputSystem::Edge::Held);
}
bool Input::GetButtonDown(std::string_view name) {
    return ButtonQuery(name, InputSystem::Edge::Down);
}
bool Input::GetButtonUp(std::string_view name) {
    return ButtonQuery(name, InputSystem::Edge::Up);
}

void Input::ResetInputAxes() {
    if (auto* s = InputSystem::Current()) s->ResetAxes();
}

}  // namespace us
