#include "gui/glyph_atlas.hpp"

#include "render/sdl_api.hpp"

#include <algorithm>
#include <vector>

namespace Gui {

namespace {

// Empty pixels between glyphs, so that no glyph's edge samples its neighbour.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::~GlyphAtlas() {
    Drop();
}

void GlyphAtlas::Drop() {
    // Textures die with their renderer, which may be gone already.
    if (stamp_.Alive()) {
        for (Page& page : pages_)
            SDL_DestroyTexture(page.texture);
    }
    pages_.clear();
    stamp_ = {};
}

bool GlyphAtlas::Reserve(Page& page, int w, int h, int& x, int& y) {
    if (page.shelfX + w > page.width || h > page.shelfHeight) {
        // A new shelf below the current one (the first glyph of a page opens its first shelf).
        const int top = page.shelfY + page.shelfHeight + (page.shelfHeight ? kPadding : 0);
        if (top + h > page.height || w > page.width) return false;
        page.shelfY = top;
        page.shelfHeight = h;
        page.shelfX = 0;
        // A texture starts with undefined pixels: the shelf and the padding row below it are made
        // transparent as it opens, so that what lies between glyphs draws as nothing.
        const int rows = std::min(h + kPadding, page.height - top);
        std::vector<Uint32> clear(static_cast<std::size_t>(page.width) * rows, 0);
        const SDL_Rect shelf{0, top, page.width, rows};
        if (SDL_UpdateTexture(page.texture, &shelf, clear.data(), page.width * 4) != 0) return false;
    }
    x = page.shelfX;
    y = page.shelfY;
    page.shelfX += w + kPadding;
    return true;
}

GlyphAtlas::Page* GlyphAtlas::NewPage(Engine::Renderer& renderer, int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer.Native(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    pages_.push_back({texture, width, height});
    return &pages_.back();
}

GlyphAtlas::Place GlyphAtlas::Add(SDL_Surface* glyph, Engine::Renderer& renderer) {
    if (!glyph || glyph->w <= 0 || glyph->h <= 0 || !renderer.Native()) return {};
    RenderStamp stamp = RenderStamp::Of(renderer);
    if (stamp_ != stamp) {
        Drop();
        stamp_ = stamp;
        ++epoch_;
    }
    SDL_Surface* argb = glyph->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? glyph
                            : SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return {};
    Place place;
    int x = 0, y = 0;
    Page* page = pages_.empty() ? nullptr : &pages_.back();
    if (!page || !Reserve(*page, argb->w, argb->h, x, y)) {
        page = NewPage(renderer, std::max(kPageSize, argb->w), std::max(kPageSize, argb->h));
        if (page && !Reserve(*page, argb->w, argb->h, x, y)) page = nullptr;
    }
    const SDL_Rect where{x, y, argb->w, argb->h};
    if (page && SDL_UpdateTexture(page->texture, &where, argb->pixels, argb->pitch) == 0)
        place = {page->texture, x, y};
    if (argb != glyph) SDL_FreeSurface(argb);
    if (place.texture) renderer.TexturesChanged();
    return place;
}

}  // namespace Gui
