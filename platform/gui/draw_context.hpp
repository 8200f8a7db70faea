#pragma once

#include <optional>

#include "base/value_types.hpp"
#include "render/renderer.hpp"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace Gui {

// What a graphic draws with: the renderer, the screen height (to turn y-up screen pixels into SDL's
// top-left ones), the alpha of the canvas groups above, and the clip in screen pixels (none: the
// whole screen).
struct DrawContext {
    Engine::Renderer* renderer = nullptr;
    SDL_Renderer* sdl = nullptr;
    float screenHeight = 0;
    float alpha = 1;
    float referencePixelsPerUnit = 100;
    std::optional<Engine::Rect> clip;

    // Fills a y-up screen rectangle; edges are rounded to whole pixels so that neighbours meet.
    void FillRect(const Engine::Rect& rect, Engine::Color color) const;
    // Copies `source` (texture pixels, top-left origin; empty: the whole texture) into `rect`.
    void CopyTexture(SDL_Texture* texture, const Engine::Rect& source, const Engine::Rect& rect,
                     Engine::Color color) const;
    // The same from a part in whole texture pixels (a glyph of an atlas page).
    void CopyTexturePart(SDL_Texture* texture, const SDL_Rect& source, const Engine::Rect& rect,
                         Engine::Color color) const;
    // Makes `clip` the renderer's clip rectangle.
    void ApplyClip() const;
    // True when `rect` can show anything inside the clip.
    bool Visible(const Engine::Rect& rect) const;
};

// The overlap of two rectangles; zero-sized when they do not overlap.
Engine::Rect Intersect(const Engine::Rect& a, const Engine::Rect& b);

}  // namespace Gui
