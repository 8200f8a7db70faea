/*
 * Gives static access to the screen of the running engine. Getters read the ScreenState held by
 * the platform backend, and setters pass a request to that backend and store nothing here. What a
 * getter returns after a setter is therefore what the backend recorded, not necessarily what was
 * asked.
 */
#include "engine/screen.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/runtime.hpp"

namespace Engine {

namespace {
PlatformBackend& Backend() {
    return Runtime::Current().Backend();
}
const ScreenState& State() {
    return Backend().Screen();
}
}  // namespace

const char* ScreenOrientationName(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return "Portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft:
            return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight:
            return "LandscapeRight";
        case ScreenOrientation::AutoRotation:
            return "AutoRotation";
        default:
            return "Unknown";
    }
}

const char* FullScreenModeName(FullScreenMode mode) {
    switch (mode) {
        case FullScreenMode::ExclusiveFullScreen:
            return "ExclusiveFullScreen";
        case FullScreenMode::FullScreenWindow:
            return "FullScreenWindow";
        case FullScreenMode::MaximizedWindow:
            return "MaximizedWindow";
        default:
            return "Windowed";
    }
}

std::string Resolution::ToString() const {
    return fmt::format("{} x {} @ {}Hz", width, height, refreshRate);
}

int Screen::Width() {
    return State().width;
}
int Screen::Height() {
    return State().height;
}
float Screen::Dpi() {
    return State().dpi;
}
Rect Screen::SafeArea() {
    return State().safeArea;
}
const std::vector<Rect>& Screen::Cutouts() {
    return State().cutouts;
}
ScreenOrientation Screen::Orientation() {
    return State().orientation;
}
void Screen::Orientation(ScreenOrientation orientation) {
    Backend().SetOrientation(orientation);
}
bool Screen::AutorotateToLandscapeLeft() {
    return State().autorotateToLandscapeLeft;
}
bool Screen::AutorotateToLandscapeRight() {
    return State().autorotateToLandscapeRight;
}
bool Screen::AutorotateToPortrait() {
    return State().autorotateToPortrait;
}
bool Screen::AutorotateToPortraitUpsideDown() {
    return State().autorotateToPortraitUpsideDown;
}
bool Screen::FullScreen() {
    return State().fullScreen;
}
// Turning full screen on from Windowed picks FullScreenWindow, while ExclusiveFullScreen, if
// already in use, is kept.
void Screen::FullScreen(bool fullScreen) {
    FullScreenMode mode = State().fullScreenMode;
    if (fullScreen && mode == FullScreenMode::Windowed) mode = FullScreenMode::FullScreenWindow;
    // Turning it off discards the previous mode: after ExclusiveFullScreen, off and on again ends
    // in FullScreenWindow.
    if (!fullScreen) mode = FullScreenMode::Windowed;
    Backend().SetFullScreen(fullScreen, mode);
}
FullScreenMode Screen::GetFullScreenMode() {
    return State().fullScreenMode;
}
void Screen::SetFullScreenMode(FullScreenMode mode) {
    // The flag is derived from the mode so the two backend arguments agree; MaximizedWindow counts
    // as not full screen.
    bool full = mode == FullScreenMode::ExclusiveFullScreen || mode == FullScreenMode::FullScreenWindow;
    Backend().SetFullScreen(full, mode);
}
float Screen::Brightness() {
    return State().brightness;
}
void Screen::Brightness(float value) {
    // NaN fails every comparison, so std::clamp would let it through to the backend. Other values
    // are clamped: 1.5 becomes 1 and -0.2 becomes 0.
    if (std::isnan(value)) return;
    Backend().SetBrightness(std::clamp(value, 0.0f, 1.0f));
}
Resolution Screen::CurrentResolution() {
    const ScreenState& s = State();
    // Pairs the drawable size with the refresh rate, so for a window this need not match an entry
    // of Resolutions().
    return {s.width, s.height, s.refreshRate};
}
// Hands out the backend's own list. SdlBackend clears and refills it on a refresh, so copy entries
// that must outlive one.
const std::vector<Resolution>& Screen::Resolutions() {
    return State().resolutions;
}

}  // namespace Engine
