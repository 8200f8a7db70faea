#pragma once

namespace Engine {

struct WindowSize {
    int width = 0, height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The design size a window opens at when no size is asked for: a landscape phone screen.
inline constexpr WindowSize kDesignWindowSize{1334, 750};

// The size of a window to open on a display whose usable area (without panels and docks) is `usable`
// (0 x 0 when unknown). A size asked for on both sides is kept as it is; one side alone gets the other
// from the design size's shape; none gives the design size, scaled down (never up) so that the
// window and its title bar fit the usable area.
// `design` is the shape the default size has (upright for a portrait game).
WindowSize FitWindowSize(WindowSize wanted, WindowSize usable, WindowSize design = kDesignWindowSize);

}  // namespace Engine
