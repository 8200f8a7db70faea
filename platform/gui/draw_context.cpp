/*
 * Turns drawing requests in y-up float screen coordinates into whole-pixel calls on the renderer,
 * whose origin is at the top left. The fill and copy methods convert their target with ToSdl, drop
 * it when no pixel is left, and scale the colour's alpha by that of the context. The clip is only
 * a value here until ApplyClip hands it to the renderer, so it has to be called after each change.
 */
#include "gui/draw_context.hpp"

#include "render/sdl_api.hpp"

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

Uint8 Byte(float v) {
    // Written as a negation so that NaN also ends up as 0.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

// A y-up rectangle as SDL pixels; false when it covers no pixel.
bool ToSdl(const Engine::Rect& r, float screenHeight, SDL_Rect& out) {
    // Edges are rounded, not sizes: spans 0 to 10.4 and 10.4 to 20 become 0 to 10 and 10 to 20,
    // without a gap. On a 600 high screen, y 10 to 30 becomes rows 570 to 590.
    long x0 = std::lround(r.XMin()), x1 = std::lround(r.XMax());
    long y0 = std::lround(screenHeight - r.YMax()), y1 = std::lround(screenHeight - r.YMin());
    if (x1 <= x0 || y1 <= y0) return false;
    out = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    return true;
}

}  // namespace

Engine::Rect Intersect(const Engine::Rect& a, const Engine::Rect& b) {
    float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Spans 0 to 10 and 20 to 30 would give a width of -10, which is held at 0 so that callers can
    // test for empty.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawContext::FillRect(const Engine::Rect& rect, Engine::Color color) const {
    SDL_Rect r;
    if (!sdl || !renderer || !ToSdl(rect, screenHeight, r)) return;
    renderer->Fill(r, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a * alpha));
}

void DrawContext::CopyTexture(SDL_Texture* texture, const Engine::Rect& source, const Engine::Rect& rect,
                              Engine::Color color) const {
    SDL_Rect dst;
    if (!sdl || !renderer || !texture || !ToSdl(rect, screenHeight, dst)) return;
    // An empty source selects the whole texture, but one that merely rounds to nothing, such as a
    // width of 0.4, is dropped below.
    if (source.width <= 0 || source.height <= 0) {
        renderer->Copy(texture, nullptr, dst, Byte(color.r), Byte(color.g), Byte(color.b),
                       Byte(color.a * alpha));
        return;
    }
    SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                 static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))};
    if (src.w <= 0 || src.h <= 0) return;
    renderer->Copy(texture, &src, dst, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a * alpha));
}

void DrawContext::CopyTexturePart(SDL_Texture* texture, const SDL_Rect& source, const Engine::Rect& rect,
                                  Engine::Color color) const {
    SDL_Rect dst;
    // Unlike in CopyTexture, an empty source draws nothing here.
    if (!sdl || !renderer || !texture || source.w <= 0 || source.h <= 0 || !ToSdl(rect, screenHeight, dst))
        return;
    renderer->Copy(texture, &source, dst, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a * alpha));
}

void DrawContext::ApplyClip() const {
    if (!sdl || !renderer) return;
    if (!clip) {
        renderer->Clip(nullptr);
        return;
    }
    SDL_Rect r;
    // An empty SDL clip means no clip at all, so an empty one is made a pixel outside the screen.
    if (!ToSdl(*clip, screenHeight, r)) r = {-2, -2, 1, 1};
    renderer->Clip(&r);
}

bool DrawContext::Visible(const Engine::Rect& rect) const {
    if (rect.width <= 0 || rect.height <= 0) return false;
    if (!clip) return true;
    // Rectangles that only share an edge overlap by 0 and count as hidden.
    Engine::Rect i = Intersect(*clip, rect);
    return i.width > 0 && i.height > 0;
}

}  // namespace Gui
