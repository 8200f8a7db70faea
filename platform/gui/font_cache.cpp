#include "gui/font_cache.hpp"

#include "gui/sdl_ttf_api.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "base/log.hpp"
#include "gui/glyph_atlas.hpp"

namespace Gui {

namespace {

struct FontKey {
    std::string file;
    int size;
    int style;
    bool operator<(const FontKey& o) const {
        return std::tie(file, size, style) < std::tie(o.file, o.size, o.style);
    }
};

struct FontEntry {
    ~FontEntry() {
        if (font) TTF_CloseFont(font);
    }
    TTF_Font* font = nullptr;
    // The font drawing what this one lacks, opened when first needed: most texts never need it, and
    // opening it costs far more than a glyph.
    bool isFallback = false;
    bool fallbackOpened = false;
    FontEntry* fallback = nullptr;
    int pixelSize = 0;
    int style = 0;
    FontCache::Metrics metrics;
    std::unordered_map<char32_t, Glyph> glyphs;
    // The pictures of `glyphs` (a fallback font's among them).
    GlyphAtlas atlas;
};

struct State {
    bool initialised = false;
    bool unavailable = false;  // SDL2_ttf could not be loaded
    std::map<FontKey, std::unique_ptr<FontEntry>> fonts;
    // Files that could not be opened, so that each is tried and warned about once and not on every
    // request.
    std::set<std::string> failed;
    std::map<std::string, std::shared_ptr<const std::string>> memory;  // key -> font file bytes
    std::uint64_t rendered = 0;
    Glyph empty;
};

State& S() {
    static State state;
    return state;
}

bool Init() {
    auto& s = S();
    if (s.initialised) return true;
    if (s.unavailable) return false;
    // Without SDL2_ttf no text is drawn: said once, not on every frame's every label.
    if (std::string error; !LoadSdlTtf(&error)) {
        Engine::Log::Error("The text renderer could not start: " + error);
        s.unavailable = true;
        return false;
    }
    // The library may already have been started elsewhere; then it is not started again.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Engine::Log::Error(std::string("The text renderer could not start: ") + TTF_GetError());
        return false;
    }
    s.initialised = true;
    return true;
}

int Clamp(int pixelSize) {
    return std::clamp(pixelSize, 1, 1000);
}

FontEntry* Open(const std::string& file, int pixelSize, int style) {
    if (!Init()) return nullptr;
    auto& s = S();
    // The clamped size is the key, so sizes 0 and 1 share one entry.
    FontKey key{file, Clamp(pixelSize), style};
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second.get();
    // Checked after the cache: a failure blocks the file at every size and style, but entries
    // already open stay usable.
    if (s.failed.count(file)) return nullptr;
    TTF_Font* font = nullptr;
    if (auto mem = s.memory.find(file); mem != s.memory.end()) {
        // The bytes stay in the registry for as long as the font may read them.
        SDL_RWops* rw = SDL_RWFromConstMem(mem->second->data(), static_cast<int>(mem->second->size()));
        // The 1 makes the font close rw itself, also when opening fails. That does not free the
        // bytes behind it.
        font = rw ? TTF_OpenFontRW(rw, 1, key.size) : nullptr;
    } else {
        font = TTF_OpenFont(file.c_str(), key.size);
    }
    if (!font) {
        Engine::Log::Warning("Font not found or unreadable: " + file + ": " + TTF_GetError());
        s.failed.insert(file);
        return nullptr;
    }
    // Styles are bits: BoldAndItalic is 3 and sets both flags.
    int ttfStyle =
        (style & FontStyle::Bold ? TTF_STYLE_BOLD : 0) | (style & FontStyle::Italic ? TTF_STYLE_ITALIC : 0);
    TTF_SetFontStyle(font, ttfStyle);
    auto entry = std::make_unique<FontEntry>();
    entry->font = font;
    entry->metrics = {TTF_FontAscent(font), TTF_FontLineSkip(font), TTF_FontHeight(font)};
    entry->isFallback = file == FALLBACK_FONT;
    entry->pixelSize = pixelSize;
    entry->style = style;
    FontEntry* raw = entry.get();
    s.fonts.emplace(key, std::move(entry));
    return raw;
}

FontEntry* Fallback(FontEntry& e) {
    // The fallback font gets no fallback of its own, which would be itself.
    if (!e.fallbackOpened && !e.isFallback) e.fallback = Open(FALLBACK_FONT, e.pixelSize, e.style);
    // Set even when opening failed, so the attempt is not repeated for each missing character.
    e.fallbackOpened = true;
    return e.fallback;
}

bool Provides(TTF_Font* font, char32_t c) {
    return TTF_GlyphIsProvided32(font, c) != 0;
}

// Which font draws `c`: the primary one when it has the character, else the fallback when that has it.
FontEntry* SourceOf(FontEntry& e, char32_t c) {
    if (Provides(e.font, c)) return &e;
    FontEntry* fallback = Fallback(e);
    return fallback && Provides(fallback->font, c) ? fallback : &e;
}

// The part of a glyph's picture with a pixel that is not fully transparent (all of it for a format
// other than SDL2_ttf's ARGB8888): only that part is drawn, the rest of the line height would blend
// to what is under it anyway.
SDL_Rect InkOf(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return {0, 0, s->w, s->h};
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = y;
        }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

FontEntry* OpenOrDefault(const std::string& file, int pixelSize, int style) {
    if (FontEntry* e = Open(file, pixelSize, style)) return e;
    // When the default font is itself the one that failed, there is nothing left to try.
    if (file != DEFAULT_FONT) return Open(DEFAULT_FONT, pixelSize, style);
    return nullptr;
}

}  // namespace

void FontCache::AddMemoryFont(const std::string& key, std::shared_ptr<const std::string> bytes) {
    auto& s = S();
    if (!bytes || s.memory.count(key)) return;
    s.memory.emplace(key, std::move(bytes));
    // Lets a key that failed earlier be tried again, now from these bytes. Open looks in the
    // registry before the disk.
    s.failed.erase(key);
}

bool FontCache::Available(const std::string& file) {
    // Tries the file itself, without the default font as a substitute. On success the size 16
    // entry stays cached.
    return Open(file, 16, FontStyle::Normal) != nullptr;
}

FontCache::Metrics FontCache::GetMetrics(const std::string& file, int pixelSize, int style) {
    FontEntry* e = OpenOrDefault(file, pixelSize, style);
    return e ? e->metrics : Metrics{};
}

Glyph& FontCache::GetGlyph(const std::string& file, int pixelSize, int style, char32_t c) {
    FontEntry* e = OpenOrDefault(file, pixelSize, style);
    // One empty glyph is shared by all requests without a font, so callers must not change it.
    if (!e) return S().empty;
    // The map does not move its elements when it grows, so a returned reference stays valid until
    // Clear.
    auto [it, added] = e->glyphs.try_emplace(c);
    Glyph& g = it->second;
    if (!added) return g;
    FontEntry* source = SourceOf(*e, c);
    int minx, maxx, miny, maxy, advance = 0;
    if (TTF_GlyphMetrics32(source->font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    g.advance = std::max(0, advance);
    // Lines up the baselines: with a primary ascent of 15 and a fallback ascent of 17, the offset
    // is -2. It is 0 when the primary font draws the character.
    g.yOffset = e->metrics.ascent - source->metrics.ascent;
    return g;
}

SDL_Texture* FontCache::GlyphTexture(Glyph& g, const std::string& file, int pixelSize, int style, char32_t c,
                                     Engine::Renderer& renderer) {
    // Every glyph of every label asks each frame: the page it was placed on answers without a font lookup.
    if (g.texture && g.atlasEpoch == g.atlas->Epoch() && g.atlas->Stamp() == RenderStamp::Of(renderer))
        return g.texture;
    g.texture = nullptr;
    if (g.textureFailed || c == U' ' || c == U'\t') return nullptr;
    FontEntry* e = OpenOrDefault(file, pixelSize, style);
    if (!e || !renderer.Native()) return nullptr;
    FontEntry* source = SourceOf(*e, c);
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(source->font, c, SDL_Color{255, 255, 255, 255});
    if (!surface) {
        g.textureFailed = true;  // e.g. a glyph larger than the renderer allows: drawn as nothing
        return nullptr;
    }
    const SDL_Rect ink = InkOf(surface);
    GlyphAtlas::Place place = ink.w > 0 ? e->atlas.Add(surface, renderer) : GlyphAtlas::Place{};
    SDL_FreeSurface(surface);
    if (!place.texture) {
        g.textureFailed = true;  // no page, or a picture without a visible pixel: drawn as nothing
        return nullptr;
    }
    ++S().rendered;
    g.texture = place.texture;
    g.inkX = ink.x;
    g.inkY = ink.y;
    g.width = ink.w;
    g.height = ink.h;
    g.atlasX = place.x + ink.x;
    g.atlasY = place.y + ink.y;
    g.atlas = &e->atlas;
    g.atlasEpoch = e->atlas.Epoch();
    return g.texture;
}

void FontCache::Clear() {
    auto& s = S();
    // Ends every Glyph reference handed out before. Registered font bytes and the rendered count
    // are kept, so memory fonts open again on demand.
    s.fonts.clear();
    s.failed.clear();
}

std::uint64_t FontCache::RenderedGlyphs() {
    return S().rendered;
}

}  // namespace Gui
