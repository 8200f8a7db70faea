/*
 * Names touch phases and builds raw input events, one factory per kind of event. Each factory sets
 * the type and the fields that kind uses, and the rest keep the defaults declared in InputEvent.
 * The results are meant for InputState::Apply, which picks the fields to read by type.
 */
#include "engine/input_types.hpp"

namespace Engine {

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        // Covers Canceled and any value outside the enum, so the result is never null.
        default:
            return "Canceled";
    }
}

InputEvent InputEvent::KeyDown(KeyCode key, bool repeat) {
    // Designated initializers must follow the order in which the fields are declared.
    return {.type = Type::KeyDown, .key = key, .repeat = repeat};
}
InputEvent InputEvent::KeyUp(KeyCode key) {
    return {.type = Type::KeyUp, .key = key};
}
InputEvent InputEvent::TextInput(std::string text) {
    return {.type = Type::Text, .text = std::move(text)};
}
InputEvent InputEvent::Composition(std::string text) {
    return {.type = Type::Composition, .text = std::move(text)};
}
InputEvent InputEvent::MouseMove(Vector2 position) {
    return {.type = Type::MouseMove, .position = position};
}
// The button is not checked here; InputState ignores numbers outside 0 to 7.
InputEvent InputEvent::MouseDown(int button, Vector2 position) {
    return {.type = Type::MouseDown, .button = button, .position = position};
}
InputEvent InputEvent::MouseUp(int button, Vector2 position) {
    return {.type = Type::MouseUp, .button = button, .position = position};
}
InputEvent InputEvent::Scroll(Vector2 delta) {
    return {.type = Type::Scroll, .delta = delta};
}
InputEvent InputEvent::TouchDown(std::int64_t finger, Vector2 position, float pressure) {
    return {.type = Type::TouchDown, .position = position, .finger = finger, .pressure = pressure};
}
InputEvent InputEvent::TouchMove(std::int64_t finger, Vector2 position, float pressure) {
    return {.type = Type::TouchMove, .position = position, .finger = finger, .pressure = pressure};
}
InputEvent InputEvent::TouchUp(std::int64_t finger, Vector2 position) {
    return {.type = Type::TouchUp, .position = position, .finger = finger};
}
// Position stays at zero, which is harmless because ApplyTouch does not read it for a cancel.
InputEvent InputEvent::TouchCancel(std::int64_t finger) {
    return {.type = Type::TouchCancel, .finger = finger};
}
InputEvent InputEvent::Release() {
    return {.type = Type::ReleaseAll};
}

}  // namespace Engine
