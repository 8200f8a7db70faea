#pragma once

#include <string>
#include <vector>

#include "engine/input_types.hpp"

namespace Engine {

class InputState;
class Object;

// The input of the current frame, read from the running engine's platform backend. Screen positions
// are pixels with the origin at the bottom-left corner and y upwards. In a window the mouse is the
// touch-less pointer: dragging with a button held moves MousePosition while GetMouseButton holds.
// One accelerometer reading of a frame and the time it spans.
struct AccelerationEvent {
    Vector3 acceleration;
    float deltaTime = 0;
};

struct Input {
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();
    // KeyModifier bits of the modifier keys held now.
    static int Modifiers();
    // Every key press of this frame in order, auto-repeats included.
    static const std::vector<KeyPress>& KeyPresses();
    // The text typed in this frame (UTF-8).
    static const std::string& InputString();
    // What an input method is composing (UTF-8), shown where it will be typed; empty when none.
    static const std::string& CompositionString();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();
    static Vector2 MouseScrollDelta();
    static bool MousePresent();

    static bool TouchSupported();
    static bool TouchPressureSupported() { return false; }
    static bool StylusTouchSupported() { return false; }
    static bool MultiTouchEnabled() { return true; }
    static bool SimulateMouseWithTouches() { return false; }
    static int TouchCount();
    // Throws ArgumentOutOfRangeException for an index outside 0..TouchCount()-1.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // No motion sensors on the desktop.
    static Vector3 Acceleration() { return {}; }
    static int AccelerationEventCount() { return 0; }
    static std::vector<AccelerationEvent> AccelerationEvents() { return {}; }

    // A text field with the keyboard focus takes the keyboard: while it has it, KeyboardTaken() holds
    // and the game's view of the keyboard (Engine.Input in Lua) sees no key and no typed text, so
    // that what is typed into the field does not also play the game. The field itself, and the
    // console, read the keys through the members above. Release does nothing unless `owner` holds it;
    // a destroyed owner holds nothing.
    static void TakeKeyboard(Object* owner);
    static void ReleaseKeyboard(const Object* owner);
    static bool KeyboardTaken();

    // The state behind the facade, for code that reads a lot of it.
    static const InputState& State();
};

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };
const char* CursorLockModeName(CursorLockMode mode);

struct Cursor {
    static bool Visible();
    static void Visible(bool visible);
    static CursorLockMode LockState();
    static void LockState(CursorLockMode mode);
};

}  // namespace Engine
