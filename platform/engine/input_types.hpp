#pragma once

#include <cstdint>
#include <string>

#include "base/value_types.hpp"

namespace Engine {

// Keys by the character they type where there is one (ASCII), the others numbered above 255.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    RightCommand = 309,
    LeftCommand = 310,
    Menu = 319,
};
inline constexpr int KeyCodeLimit = 512;

// Modifier bits of a key press and of Input::Modifiers().
enum KeyModifier : int { ModNone = 0, ModShift = 1, ModControl = 2, ModAlt = 4, ModCommand = 8 };

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
const char* TouchPhaseName(TouchPhase phase);

// One finger on the screen as seen in this frame. Positions are screen pixels, origin bottom-left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;    // where the finger first touched
    Vector2 deltaPosition;  // movement since the last frame
    float pressure = 1;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// A key going down, in the order typed; auto-repeats included (repeat = true), which GetKeyDown
// leaves out. Text editing reads these together with Input::InputString().
struct KeyPress {
    KeyCode key = KeyCode::None;
    int modifiers = ModNone;
    bool repeat = false;
};

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

// A raw event from the platform or from a test, applied to the input state in order.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        Text,
        Composition,
        MouseMove,
        MouseDown,
        MouseUp,
        Scroll,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        ReleaseAll
    };
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    bool repeat = false;
    int button = 0;
    Vector2 position{};       // mouse or touch position, screen pixels, origin bottom-left
    Vector2 delta{};          // scroll amount
    std::int64_t finger = 0;  // the platform's finger id
    float pressure = 1;
    std::string text{};

    static InputEvent KeyDown(KeyCode key, bool repeat = false);
    static InputEvent KeyUp(KeyCode key);
    static InputEvent TextInput(std::string text);
    // The text an input method is composing, not typed yet; empty when the composition ends.
    static InputEvent Composition(std::string text);
    static InputEvent MouseMove(Vector2 position);
    static InputEvent MouseDown(int button, Vector2 position);
    static InputEvent MouseUp(int button, Vector2 position);
    static InputEvent Scroll(Vector2 delta);
    static InputEvent TouchDown(std::int64_t finger, Vector2 position, float pressure = 1);
    static InputEvent TouchMove(std::int64_t finger, Vector2 position, float pressure = 1);
    static InputEvent TouchUp(std::int64_t finger, Vector2 position);
    static InputEvent TouchCancel(std::int64_t finger);
    // Lets go of every key and button, as when the window loses focus.
    static InputEvent Release();
};

}  // namespace Engine
