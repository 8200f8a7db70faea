/*
 * Opens SDL's shared library and fills the function table the header's macros call through; one
 * entry point reports failure as null, the other throws.
 */
#include "render/sdl_api.hpp"

#include "base/exceptions.hpp"
#include "base/shared_library.hpp"

namespace Engine {

const SdlFunctions* LoadSdl(std::string* error) {
    // The library is never closed.
    return LoadFunctions<SdlFunctions>(
        "libSDL2-2.0.so.0", "SDL", KESTRUNE_RESOLVE_EACH(SdlFunctions, KESTRUNE_SDL_FUNCTIONS, ""), error);
}

const SdlFunctions& LoadSdlOrThrow() {
    std::string error;
    const SdlFunctions* functions = LoadSdl(&error);
    if (!functions) throw InvalidOperationException(error);
    return *functions;
}

}  // namespace Engine
