#include "gallery_sprites.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace GuiGallery {

namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// A w x h picture whose pixel (x, y), y down from the top row, is `paint(x, y)`.
template <typename Paint>
std::shared_ptr<Gui::Sprite> Picture(std::string name, int w, int h, Engine::Vector4 border, Paint paint) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba c = paint(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return std::make_shared<Gui::Sprite>(std::move(name), w, h, std::move(rgba), border, 100.0f);
}

// Distance outside a rounded square of `size` pixels with corner `radius` (negative inside).
float RoundedDistance(int x, int y, int size, float radius) {
    float half = size / 2.0f;
    float px = std::fabs(x + 0.5f - half) - (half - radius);
    float py = std::fabs(y + 0.5f - half) - (half - radius);
    float ox = std::fmax(px, 0.0f), oy = std::fmax(py, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(px, py), 0.0f) - radius;
}

// A rounded panel: `fill` inside, a one-pixel `rim`, transparent corners.
std::shared_ptr<Gui::Sprite> Panel(std::string name, Rgba fill, Rgba rim) {
    constexpr int kSize = 24;
    return Picture(std::move(name), kSize, kSize, {8, 8, 8, 8}, [&](int x, int y) {
        float d = RoundedDistance(x, y, kSize, 6);
        if (d > 0) return Rgba{0, 0, 0, 0};
        return d > -1.5f ? rim : fill;
    });
}

}  // namespace

GallerySprites GallerySprites::Make() {
    GallerySprites s;
    s.controls.standard = Panel("UISprite", {255, 255, 255, 255}, {160, 160, 160, 255});
    s.controls.background = Panel("Background", {255, 255, 255, 255}, {190, 190, 190, 255});
    s.controls.inputField = Panel("InputFieldBackground", {255, 255, 255, 255}, {110, 110, 110, 255});
    s.controls.mask = Panel("UIMask", {255, 255, 255, 255}, {255, 255, 255, 255});
    // Large enough to stay smooth when a layout group stretches it; the edge is anti-aliased.
    s.controls.knob = Picture("Knob", 64, 64, {}, [](int x, int y) {
        float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) - 31;
        float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
        return Rgba{255, 255, 255, static_cast<std::uint8_t>(coverage * 255)};
    });
    s.controls.checkmark = s.controls.knob;
    s.controls.dropdown = s.controls.knob;

    s.frame = Picture("Frame", 48, 48, {12, 12, 12, 12}, [](int x, int y) {
        int edge = std::min(std::min(x, y), std::min(47 - x, 47 - y));
        if (edge < 2) return Rgba{20, 60, 70, 255};
        if (edge < 12) return Rgba{40, 180, 170, 255};
        return Rgba{225, 245, 240, 255};
    });
    s.checker = Picture("Checker", 32, 32, {}, [](int x, int y) {
        static constexpr Rgba kColours[4] = {
            {240, 90, 70, 255}, {250, 200, 60, 255}, {80, 170, 240, 255}, {120, 210, 110, 255}};
        return kColours[(x / 16) + 2 * (y / 16)];
    });
    return s;
}

}  // namespace GuiGallery
