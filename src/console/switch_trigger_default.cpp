/*
 * Turns pointer input into an open-or-close signal, one frame per call. Positions collect into a
 * list that is tested as a stroke; a finished stroke empties the list and raises a count, and the
 * eighth returns true and starts over. Lifting the finger or button clears both.
 */
#include "console/switch_trigger_default.hpp"

#include <algorithm>
#include <numbers>

#include "engine/screen.hpp"
#include "window/input.hpp"

namespace Core::Log {

bool DefaultSwitchTrigger::Trigger() {
    if (!Engine::Input::TouchSupported() && Engine::Input::GetKeyDown(Engine::KeyCode::BackQuote))
        return true;
    return IsGestureDone();
}

bool DefaultSwitchTrigger::IsGestureDone() {
    if (Engine::Input::TouchSupported()) {
        if (Engine::Input::TouchCount() > 0) {
            const Engine::Touch& touch = Engine::Input::Touches().front();
            if (touch.phase == Engine::TouchPhase::Ended || touch.phase == Engine::TouchPhase::Canceled) {
                ResetPoints();
            } else if (touch.phase == Engine::TouchPhase::Moved) {
                AppendTouchPoint(touch.position);
            }
        }
    } else if (Engine::Input::GetMouseButtonUp(0)) {
        ResetPoints();
    } else if (Engine::Input::GetMouseButton(0)) {
        Engine::Vector3 mouse = Engine::Input::MousePosition();
        AppendTouchPoint({mouse.x, mouse.y});
    }
    // Strokes with fewer than ten kept samples are not measured yet.
    if (gesturePoints.size() < MIN_SAMPLES) return false;
    return CheckCircularGesture();
}

void DefaultSwitchTrigger::AppendTouchPoint(Engine::Vector2 pos) {
    if (!gesturePoints.empty()) {
        Engine::Vector2 d = pos - gesturePoints.back();
        if (Engine::Vector2::Dot(d, d) <= MIN_SAMPLE_DISTANCE_SQR) return;
    }
    gesturePoints.push_back(pos);
}

bool DefaultSwitchTrigger::CheckCircularGesture() {
    Engine::Vector2 previous, total;
    float length = 0;
    for (std::size_t k = 0; k + 1 < gesturePoints.size(); ++k) {
        Engine::Vector2 d = gesturePoints[k + 1] - gesturePoints[k];
        // A turn sharper than a right angle ends the stroke in progress.
        if (Engine::Vector2::Dot(previous, d) < 0) {
            // The count is kept, so a sharp turn costs the current stroke but not those already
            // finished.
            gesturePoints.clear();
            return false;
        }
        total = total + d;
        length += d.Magnitude();
        previous = d;
    }
    int m = std::min(Engine::Screen::Width(), Engine::Screen::Height());
    int r = m / 3;
    float rf = static_cast<float>(r);
    // With a shorter side of 1080, r is 360 and the threshold about 565. The path must be longer
    // than that and its ends more than 360 apart, so scribbling on one spot does not count.
    float threshold = static_cast<float>(static_cast<double>(rf) * std::numbers::pi) * 0.5f;
    if (length <= threshold) return false;
    if (total.Magnitude() <= rf) return false;

    gesturePoints.clear();
    ++gestureCount;
    if (gestureCount < STROKES_TO_TOGGLE) return false;
    ResetPoints();
    return true;
}

void DefaultSwitchTrigger::ResetPoints() {
    gesturePoints.clear();
    gestureCount = 0;
}

}  // namespace Core::Log
