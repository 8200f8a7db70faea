/*
 * Turns SDL key codes into engine key codes, with no state and no calls back into the backend.
 * Codes 1 to 127 keep their number, apart from capitals, which are folded to lower case; other
 * codes go through one switch that ends in KeyCode::None.
 */
#include "render/sdl_api.hpp"

#include "window/sdl_backend.hpp"

namespace Engine {

KeyCode KeyCodeFromSdl(std::int32_t sdlKey) {
    // SDL names printable keys by their (lower-case) ASCII character, as the engine does.
    if (sdlKey > 0 && sdlKey < 128) {
        // 'A' is 65 and gains 32 to become 97, 'a', so a key has one code whichever case arrives.
        if (sdlKey >= 'A' && sdlKey <= 'Z') sdlKey += 'a' - 'A';
        // The number is kept without a lookup, so Return (13), Escape (27) and Space (32) leave
        // here and need no case below. This holds only while the engine's enum keeps the ASCII
        // values.
        return static_cast<KeyCode>(sdlKey);
    }
    // SDL gives keys without a character a code with bit 30 set, far above ASCII, so these cases
    // cannot collide with the range above.
    switch (sdlKey) {
        // Keypad keys stay apart from the main row: the 1 above the letters arrives as 49 and has
        // already returned, while the keypad's 1 lands here.
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_1:
            return KeyCode::Keypad1;
        case SDLK_KP_2:
            return KeyCode::Keypad2;
        case SDLK_KP_3:
            return KeyCode::Keypad3;
        case SDLK_KP_4:
            return KeyCode::Keypad4;
        case SDLK_KP_5:
            return KeyCode::Keypad5;
        case SDLK_KP_6:
            return KeyCode::Keypad6;
        case SDLK_KP_7:
            return KeyCode::Keypad7;
        case SDLK_KP_8:
            return KeyCode::Keypad8;
        case SDLK_KP_9:
            return KeyCode::Keypad9;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        // Not the main Return key, so code that accepts both must test for both.
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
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
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F2:
            return KeyCode::F2;
        case SDLK_F3:
            return KeyCode::F3;
        case SDLK_F4:
            return KeyCode::F4;
        case SDLK_F5:
            return KeyCode::F5;
        case SDLK_F6:
            return KeyCode::F6;
        case SDLK_F7:
            return KeyCode::F7;
        case SDLK_F8:
            return KeyCode::F8;
        case SDLK_F9:
            return KeyCode::F9;
        case SDLK_F10:
            return KeyCode::F10;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_F12:
            return KeyCode::F12;
        case SDLK_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK:
            return KeyCode::ScrollLock;
        // Left and right modifiers have separate codes, so "either Shift" takes two tests.
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        // Zero, negative codes and characters beyond ASCII, such as 233 for an accented e, end
        // here too.
        default:
            return KeyCode::None;
    }
}

}  // namespace Engine
