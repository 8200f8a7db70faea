/*
 * Forwards each query to whichever runtime Runtime::Current() returns at that moment and keeps no
 * state of its own.
 */
#include "engine/time.hpp"

#include "engine/runtime.hpp"

namespace Engine {

float Time::DeltaTime() {
    return static_cast<float>(Runtime::Current().GetTime().deltaTime);
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(Runtime::Current().GetTime().unscaledDeltaTime);
}
float Time::TimeSinceStart() {
    return static_cast<float>(Runtime::Current().GetTime().time);
}
float Time::UnscaledTime() {
    return static_cast<float>(Runtime::Current().GetTime().unscaledTime);
}
// Stays a double because a float this large loses precision: past 16384 seconds it moves in steps
// of about 2 ms.
double Time::RealtimeSinceStartup() {
    return Runtime::Current().RealtimeSinceStartup();
}
float Time::TimeScale() {
    return static_cast<float>(Runtime::Current().GetTime().timeScale);
}
void Time::TimeScale(float scale) {
    Runtime::Current().SetTimeScale(scale);
}
std::int64_t Time::FrameCount() {
    return Runtime::Current().GetTime().frameCount;
}

}  // namespace Engine
