#pragma once

#include <cstdint>
#include <vector>

#include "base/value_types.hpp"
#include "console/switch_trigger.hpp"

namespace Core::Log {

// The standard trigger. With a touch screen: eight long strokes of one finger, each longer than a
// quarter circle of a third of the screen's shorter side, drawn without lifting the finger (about two
// full circles). Without one: the back-quote key, or the same gesture drawn with the left mouse button.
class DefaultSwitchTrigger : public ISwitchTrigger {
  public:
    bool Trigger() override;

    const std::vector<Engine::Vector2>& GesturePoints() const noexcept { return gesturePoints; }
    std::int32_t GestureCount() const noexcept { return gestureCount; }

  private:
    static constexpr float MIN_SAMPLE_DISTANCE_SQR = 100;  // samples more than 10 pixels apart
    static constexpr std::size_t MIN_SAMPLES = 10;
    static constexpr std::int32_t STROKES_TO_TOGGLE = 8;

    bool IsGestureDone();
    void AppendTouchPoint(Engine::Vector2 pos);
    bool CheckCircularGesture();
    void ResetPoints();

    std::vector<Engine::Vector2> gesturePoints;
    std::int32_t gestureCount = 0;
};

}  // namespace Core::Log
