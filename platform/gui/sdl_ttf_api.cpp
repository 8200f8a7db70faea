/*
 * Fills the SDL2_ttf function table from the shared library, with one entry point reporting
 * failure as null plus a message and the other throwing that message.
 */
#include "gui/sdl_ttf_api.hpp"

#include "base/exceptions.hpp"
#include "base/shared_library.hpp"

namespace Gui {

const SdlTtfFunctions* LoadSdlTtf(std::string* error) {
    return Engine::LoadFunctions<SdlTtfFunctions>(
        "libSDL2_ttf-2.0.so.0", "SDL2_ttf",
        KESTRUNE_RESOLVE_EACH(SdlTtfFunctions, KESTRUNE_SDL_TTF_FUNCTIONS, ""), error);
}

const SdlTtfFunctions& LoadSdlTtfOrThrow() {
    std::string error;
    const SdlTtfFunctions* functions = LoadSdlTtf(&error);
    if (!functions) throw Engine::InvalidOperationException(error);
    return *functions;
}

}  // namespace Gui
