#pragma once

#include <SDL.h>

#include <memory>
#include <string>

// Reading a screenshot back and probing its colours, for the example programs' screenshot checks.
namespace PngProbe {

struct Rgb {
    int r, g, b;
};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The PNG as RGBA32 pixels, or null with `error` set.
Surface Load(const char* file, std::string& error);

// The fraction of the pixels of the rectangle (pixels from the top-left corner, clipped to the
// picture) within `tolerance` per channel of `colour`.
double Fraction(const SDL_Surface* surface, float x, float y, float w, float h, Rgb colour, int tolerance);

// Prints one check's line ("ok" or "FAIL", what was found and needed); returns whether it passed.
bool Report(bool ok, const char* what, const char* where, double found, Rgb colour, const char* relation,
            double needed);

}  // namespace PngProbe
