/*
 * Gives static access to the input and cursor state that the running runtime's backend holds;
 * nothing is stored here. Queries go through S() to that backend's InputState, so they see
 * whatever its last event pump applied. Keyboard ownership is a handle in the backend, and its
 * three functions also accept that no runtime is running.
 */
#include "window/input.hpp"

#include "base/exceptions.hpp"
#include "engine/runtime.hpp"

namespace Engine {

namespace {
const InputState& S() {
    return Runtime::Current().Backend().Input();
}
}  // namespace

// A value outside the enum also yields "None".
const char* CursorLockModeName(CursorLockMode mode) {
    switch (mode) {
        case CursorLockMode::Locked:
            return "Locked";
        case CursorLockMode::Confined:
            return "Confined";
        default:
            return "None";
    }
}

// The latest taker wins: a previous owner is replaced without being told.
void Input::TakeKeyboard(Object* owner) {
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->Backend().KeyboardOwner() = owner;
}

void Input::ReleaseKeyboard(const Object* owner) {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime) return;
    Handle<Object>& held = runtime->Backend().KeyboardOwner();
    // Only the present holder can let go. If A takes the keyboard, then B takes it, a late release
    // by A changes nothing and B keeps it.
    if (held.Get() == owner) held = nullptr;
}

bool Input::KeyboardTaken() {
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime && runtime->Backend().KeyboardOwner();
}

bool Input::GetKey(KeyCode key) {
    return S().GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return S().GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return S().GetKeyUp(key);
}
bool Input::AnyKey() {
    return S().AnyKey();
}
bool Input::AnyKeyDown() {
    return S().AnyKeyDown();
}
int Input::Modifiers() {
    return S().Modifiers();
}
const std::vector<KeyPress>& Input::KeyPresses() {
    return S().KeyPresses();
}
const std::string& Input::InputString() {
    return S().InputString();
}
const std::string& Input::CompositionString() {
    return S().CompositionString();
}
bool Input::GetMouseButton(int button) {
    return S().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return S().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return S().GetMouseButtonUp(button);
}
Vector3 Input::MousePosition() {
    return Vector3(S().MousePosition());
}
Vector2 Input::MouseScrollDelta() {
    return S().MouseScrollDelta();
}
bool Input::MousePresent() {
    return S().mousePresent;
}
bool Input::TouchSupported() {
    return S().touchSupported;
}
int Input::TouchCount() {
    return static_cast<int>(S().Touches().size());
}
const std::vector<Touch>& Input::Touches() {
    return S().Touches();
}
const InputState& Input::State() {
    return S();
}

Touch Input::GetTouch(int index) {
    const auto& touches = S().Touches();
    // The sign is checked before the cast to size_t below, where -1 would turn into a huge index.
    // With 2 touches, 0 and 1 pass, while -1 and 2 throw.
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw ArgumentOutOfRangeException("index", "Index out of bounds: touch " + std::to_string(index) +
                                                       " of " + std::to_string(touches.size()) + " touches");
    }
    return touches[static_cast<std::size_t>(index)];
}

bool Cursor::Visible() {
    return Runtime::Current().Backend().CursorVisible();
}
void Cursor::Visible(bool visible) {
    Runtime::Current().Backend().SetCursorVisible(visible);
}
// The backend keeps the mode as a plain int, so the enum's numbers are a contract with it: the SDL
// backend compares against 1 for Locked and 2 for Confined. Renumbering the enum would break that.
CursorLockMode Cursor::LockState() {
    return static_cast<CursorLockMode>(Runtime::Current().Backend().CursorLockState());
}
void Cursor::LockState(CursorLockMode mode) {
    Runtime::Current().Backend().SetCursorLockState(static_cast<int>(mode));
}

}  // namespace Engine
