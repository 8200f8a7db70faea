#pragma once

#include <cstdint>
#include <vector>

#include "gui/render_stamp.hpp"
#include "render/renderer.hpp"

struct SDL_Surface;
struct SDL_Texture;

namespace Gui {

// Glyph pictures of one font, size and style packed into a few textures, so that a label's glyphs
// are parts of one texture that the renderer can draw in one batch. Pages are filled shelf by shelf
// (every glyph of a font is its line height tall); a new page is added when one is full, and a glyph
// larger than a page gets a page of its own size. The pages belong to one renderer: for another one
// (or a new generation) they are dropped and the glyphs placed again.
class GlyphAtlas {
  public:
    struct Place {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0;
    };

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Copies `glyph` (any pixel format) into a page for `renderer`; a null texture when no page
    // could be made or filled.
    Place Add(SDL_Surface* glyph, Engine::Renderer& renderer);
    // The renderer state the pages belong to; a glyph placed under another one must be added again.
    RenderStamp Stamp() const noexcept { return stamp_; }
    // Changes whenever the pages are dropped: a glyph placed under an older epoch is gone.
    std::uint64_t Epoch() const noexcept { return epoch_; }
    std::size_t PageCount() const noexcept { return pages_.size(); }

    // The side of a page.
    static constexpr int kPageSize = 512;

  private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int shelfY = 0, shelfHeight = 0, shelfX = 0;  // the shelf being filled
    };
    // A spot of w x h in `page`, on its current shelf or a new one below; false when it is full.
    static bool Reserve(Page& page, int w, int h, int& x, int& y);
    Page* NewPage(Engine::Renderer& renderer, int width, int height);
    void Drop();

    std::vector<Page> pages_;
    RenderStamp stamp_;
    std::uint64_t epoch_ = 0;
};

}  // namespace Gui
