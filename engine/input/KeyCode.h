#pragma once
// Keys, mouse buttons and gamepad buttons as the game names them. Independent of the
// device layer; the input system maps SDL key symbols and buttons onto these.
#include <optional>
#include <string_view>

namespace us {

enum class KeyCode {
    None,
    Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash,
    BackQuote,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus,
    // Mouse buttons: 0 left, 1 right, 2 middle, then the side buttons.
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4,
    // Gamepad buttons in SDL game controller order (A, B, X, Y, Back, Guide, Start, left
    // stick, right stick, left shoulder, right shoulder, d-pad up, down, left, right).
    JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
    JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
    JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
    Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// Names as written in the bindings file and recordings ("Space", "LeftShift", "Mouse0").
std::string_view KeyName(KeyCode key);
std::optional<KeyCode> KeyFromName(std::string_view name);

}  // namespace us
