#pragma once

// Every file that calls SDL2_ttf includes this header instead of <SDL_ttf.h>: like SDL itself
// (render/sdl_api.hpp), the library is opened from libSDL2_ttf-2.0.so.0 on the first call, and the
// macros at the end send each call through the table.

#include <SDL_ttf.h>

#include <string>

#include "render/sdl_api.hpp"

#define KESTRUNE_SDL_TTF_FUNCTIONS(X) \
    X(TTF_CloseFont)                  \
    X(TTF_FontAscent)                 \
    X(TTF_FontHeight)                 \
    X(TTF_FontLineSkip)               \
    X(TTF_GlyphIsProvided32)          \
    X(TTF_GlyphMetrics32)             \
    X(TTF_Init)                       \
    X(TTF_OpenFont)                   \
    X(TTF_OpenFontRW)                 \
    X(TTF_RenderGlyph32_Blended)      \
    X(TTF_SetFontStyle)               \
    X(TTF_WasInit)

namespace Gui {

struct SdlTtfFunctions {
#define KESTRUNE_SDL_TTF_SLOT(name) decltype(&::name) name = nullptr;
    KESTRUNE_SDL_TTF_FUNCTIONS(KESTRUNE_SDL_TTF_SLOT)
#undef KESTRUNE_SDL_TTF_SLOT
};

// Loads SDL2_ttf once per process. Null when it could not be; then `error` (when given) says why,
// naming the library.
const SdlTtfFunctions* LoadSdlTtf(std::string* error = nullptr);

// The loaded table; throws InvalidOperationException ("SDL2_ttf could not be loaded: ...") when the
// library is missing.
const SdlTtfFunctions& LoadSdlTtfOrThrow();

inline const SdlTtfFunctions& SdlTtfApi() {
    static const SdlTtfFunctions& functions = LoadSdlTtfOrThrow();
    return functions;
}

}  // namespace Gui

// clang-format off
#define TTF_CloseFont(...) ::Gui::SdlTtfApi().TTF_CloseFont(__VA_ARGS__)
#define TTF_FontAscent(...) ::Gui::SdlTtfApi().TTF_FontAscent(__VA_ARGS__)
#define TTF_FontHeight(...) ::Gui::SdlTtfApi().TTF_FontHeight(__VA_ARGS__)
#define TTF_FontLineSkip(...) ::Gui::SdlTtfApi().TTF_FontLineSkip(__VA_ARGS__)
#define TTF_GlyphIsProvided32(...) ::Gui::SdlTtfApi().TTF_GlyphIsProvided32(__VA_ARGS__)
#define TTF_GlyphMetrics32(...) ::Gui::SdlTtfApi().TTF_GlyphMetrics32(__VA_ARGS__)
#define TTF_Init(...) ::Gui::SdlTtfApi().TTF_Init(__VA_ARGS__)
#define TTF_OpenFont(...) ::Gui::SdlTtfApi().TTF_OpenFont(__VA_ARGS__)
#define TTF_OpenFontRW(...) ::Gui::SdlTtfApi().TTF_OpenFontRW(__VA_ARGS__)
#define TTF_RenderGlyph32_Blended(...) ::Gui::SdlTtfApi().TTF_RenderGlyph32_Blended(__VA_ARGS__)
#define TTF_SetFontStyle(...) ::Gui::SdlTtfApi().TTF_SetFontStyle(__VA_ARGS__)
#define TTF_WasInit(...) ::Gui::SdlTtfApi().TTF_WasInit(__VA_ARGS__)
// clang-format on
