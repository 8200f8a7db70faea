#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/render_stamp.hpp"
#include "render/renderer.hpp"

struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Gui {

namespace FontStyle {
enum Style : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
}

// The fonts every label can fall back to.
inline constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* FALLBACK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// One glyph of a font at a pixel size and style. Its white picture (tinted when drawn) spans the
// font's whole line height from the line's top; `yOffset` moves it for a fallback font whose ascent
// differs from the primary font's. What is drawn of the picture is its ink, the part with visible
// pixels, width x height at (inkX, inkY) from the picture's top-left corner, found at
// (atlasX, atlasY) of a page of its font's glyph atlas.
struct Glyph {
    int advance = 0;
    int yOffset = 0;
    SDL_Texture* texture = nullptr;
    int atlasX = 0, atlasY = 0;
    int inkX = 0, inkY = 0;
    int width = 0, height = 0;
    const class GlyphAtlas* atlas = nullptr;  // the atlas `texture` is a page of, and its epoch then
    std::uint64_t atlasEpoch = 0;
    bool textureFailed = false;
};

// Fonts opened once per file, pixel size and style, and a glyph cache keyed by font, size, style and
// character. A character the font lacks comes from the fallback font (CJK), else the font's own
// replacement glyph is used.
class FontCache {
  public:
    struct Metrics {
        int ascent = 0;
        int lineSkip = 0;
        int height = 0;
    };

    // Makes font file bytes (TrueType/OpenType) openable under `key` as if it were a file path. The
    // first bytes given for a key stay.
    static void AddMemoryFont(const std::string& key, std::shared_ptr<const std::string> bytes);
    // False (with one warning naming the file) when the font cannot be opened.
    static bool Available(const std::string& file);
    static Metrics GetMetrics(const std::string& file, int pixelSize, int style);
    static Glyph& GetGlyph(const std::string& file, int pixelSize, int style, char32_t c);
    // The atlas page holding the glyph's picture for this renderer (at glyph.atlasX, atlasY), placed
    // on first use and again for a new renderer; null for a glyph with nothing to draw.
    static SDL_Texture* GlyphTexture(Glyph& glyph, const std::string& file, int pixelSize, int style,
                                     char32_t c, Engine::Renderer& renderer);
    // Closes every font and forgets every glyph (the benchmark's first-render case; a font file replaced).
    static void Clear();
    // Number of glyph pictures rendered so far (for the cache tests and the benchmark).
    static std::uint64_t RenderedGlyphs();
};

}  // namespace Gui
