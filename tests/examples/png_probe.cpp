/*
 * Decodes an image file into an SDL surface, measures how much of a rectangle lies near a given
 * colour, and prints the outcome of a check. Load lays the pixels out as four bytes each in R, G,
 * B, A order. Fraction indexes that layout directly, so a surface of another format must not be
 * passed to it.
 */
#include "png_probe.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/image_codec.hpp"

namespace PngProbe {

Surface Load(const char* file, std::string& error) {
    std::string failure;
    auto image = Engine::DecodeImageFile(file, failure);
    if (!image) {
        error = "cannot be read: " + failure;
        return Surface(nullptr, SDL_FreeSurface);
    }
    Surface rgba(SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 32, SDL_PIXELFORMAT_RGBA32),
                 SDL_FreeSurface);
    if (!rgba) {
        error = std::string("cannot be converted: ") + SDL_GetError();
        return rgba;
    }
    // Rows are copied one at a time because the surface's pitch may be larger than width * 4
    // bytes.
    for (int y = 0; y < image->height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    image->rgba.data() + static_cast<std::size_t>(y) * image->width * 4,
                    static_cast<std::size_t>(image->width) * 4);
    return rgba;
}

double Fraction(const SDL_Surface* s, float x, float y, float w, float h, Rgb c, int tolerance) {
    // The casts cut toward zero and the end is exclusive: x = 10.6 with w = 5 covers columns 10 to
    // 14.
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
    // An empty or wholly clipped rectangle gives 0 instead of dividing by zero.
    return total ? double(hits) / total : 0;
}

bool Report(bool ok, const char* what, const char* where, double found, Rgb c, const char* relation,
            double needed) {
    std::printf("%s %s (%s): %.3f of its pixels near #%02X%02X%02X, need %s%.3f\n", ok ? "ok  " : "FAIL",
                what, where, found, c.r, c.g, c.b, relation, needed);
    return ok;
}

}  // namespace PngProbe
