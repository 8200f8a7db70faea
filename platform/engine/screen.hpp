#pragma once

#include <string>
#include <vector>

#include "base/value_types.hpp"

namespace Engine {

enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};
const char* ScreenOrientationName(ScreenOrientation orientation);

enum class FullScreenMode {
    ExclusiveFullScreen = 0,
    FullScreenWindow = 1,
    MaximizedWindow = 2,
    Windowed = 3
};
const char* FullScreenModeName(FullScreenMode mode);

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz; 0 when unknown
    bool operator==(const Resolution&) const = default;
    // "{width} x {height} @ {refreshRate}Hz"
    std::string ToString() const;
};

// What the backend knows about the screen. Sizes are pixels of the drawable area. Rectangles (safe
// area, cut-outs) are in screen coordinates: origin at the bottom-left corner, y upwards, as input
// positions are.
struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 0;  // 0 when unknown
    Rect safeArea{0, 0, 1920, 1080};
    std::vector<Rect> cutouts;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool fullScreen = false;
    FullScreenMode fullScreenMode = FullScreenMode::Windowed;
    float brightness = 1;
    int refreshRate = 60;
    std::vector<Resolution> resolutions{{1920, 1080, 60}};  // every mode the display offers
};

// The screen of the running engine, read from its platform backend. Every member needs a running
// Engine::Runtime.
struct Screen {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int SleepTimeout();
    static void SleepTimeout(int value);

    static int Width();
    static int Height();
    static float Dpi();
    static Rect SafeArea();
    static const std::vector<Rect>& Cutouts();
    static ScreenOrientation Orientation();
    // Asks for an orientation; AutoRotation lets the device choose among the allowed ones.
    static void Orientation(ScreenOrientation orientation);
    static bool AutorotateToLandscapeLeft();
    static bool AutorotateToLandscapeRight();
    static bool AutorotateToPortrait();
    static bool AutorotateToPortraitUpsideDown();
    static bool FullScreen();
    static void FullScreen(bool fullScreen);
    static FullScreenMode GetFullScreenMode();
    static void SetFullScreenMode(FullScreenMode mode);
    static float Brightness();
    // Clamped to 0..1.
    static void Brightness(float value);
    static Resolution CurrentResolution();
    static const std::vector<Resolution>& Resolutions();
};

}  // namespace Engine
