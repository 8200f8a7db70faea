#include "png_probe.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace PngProbe {

Surface Load(const char* file, std::string& error) {
    Surface loaded(IMG_Load(file), SDL_FreeSurface);
    if (!loaded) {
        error = std::string("cannot be read: ") + IMG_GetError();
        return Surface(nullptr, SDL_FreeSurface);
    }
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) error = std::string("cannot be converted: ") + SDL_GetError();
    return rgba;
}

double Fraction(const SDL_Surface* s, float x, float y, float w, float h, Rgb c, int tolerance) {
    int x0 = std::max(0, int(x)), y0 = std::max(0, int(y));
    int x1 = std::min(s->w, int(x + w)), y1 = std::min(s->h, int(y + h));
    int hits = 0, total = 0;
    for (int row = y0; row < y1; ++row) {
        for (int col = x0; col < x1; ++col) {
            const auto* p = static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch + col * 4;
            hits += std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
                    std::abs(p[2] - c.b) <= tolerance;
            ++total;
        }
    }
    return total ? double(hits) / total : 0;
}

bool Report(bool ok, const char* what, const char* where, double found, Rgb c, const char* relation,
            double needed) {
    std::printf("%s %s (%s): %.3f of its pixels near #%02X%02X%02X, need %s%.3f\n", ok ? "ok  " : "FAIL",
                what, where, found, c.r, c.g, c.b, relation, needed);
    return ok;
}

}  // namespace PngProbe
