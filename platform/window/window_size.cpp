#include "window/window_size.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Room left around a fitted window for its frame, its title bar and the desktop around it.
constexpr double kFitShare = 0.9;

int Scaled(int side, double factor) {
    return std::max(1, static_cast<int>(std::lround(side * factor)));
}

}  // namespace

WindowSize FitWindowSize(WindowSize wanted, WindowSize usable, WindowSize design) {
    if (wanted.width > 0 && wanted.height > 0) return wanted;
    if (wanted.width > 0) return {wanted.width, Scaled(design.height, double(wanted.width) / design.width)};
    if (wanted.height > 0)
        return {Scaled(design.width, double(wanted.height) / design.height), wanted.height};
    if (usable.width <= 0 || usable.height <= 0) return design;
    const double factor =
        std::min({1.0, kFitShare * usable.width / design.width, kFitShare * usable.height / design.height});
    return {Scaled(design.width, factor), Scaled(design.height, factor)};
}

}  // namespace Engine
