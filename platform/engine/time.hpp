#pragma once

#include <cstdint>

namespace Engine {

// Frame time of the current runtime. Delta values are in seconds; scaled values follow TimeScale.
struct Time {
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeSinceStart();         // scaled time since start
    static float UnscaledTime();           // unscaled time since start (simulated with a fixed delta)
    static double RealtimeSinceStartup();  // wall-clock monotonic seconds, never simulated
    static float TimeScale();
    static void TimeScale(float scale);
    static std::int64_t FrameCount();
};

}  // namespace Engine
