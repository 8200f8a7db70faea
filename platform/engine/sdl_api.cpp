/*
 * Fills a table of SDL function pointers from the shared library when first asked. LoadSdl reports
 * failure through a null result and the error text; LoadSdlOrThrow turns that into an exception.
 */
#include "engine/sdl_api.hpp"

#include "engine/exceptions.hpp"
#include "engine/shared_library.hpp"

namespace Engine {

const SdlFunctions* LoadSdl(std::string* error) {
    // The library is never closed.
    return LoadFunctions<SdlFunctions>(
        "libSDL2-2.0.so.0", "SDL",
        [](SharedLibrary& library, SdlFunctions& f) {
            bool resolved = true;
// After the first missing symbol the && skips further lookups, and resolved stays false.
#define KESTRUNE_RESOLVE(name) resolved = resolved && library.Resolve(f.name, #name);
            KESTRUNE_SDL_FUNCTIONS(KESTRUNE_RESOLVE)
#undef KESTRUNE_RESOLVE
            return resolved;
        },
        error);
}

const SdlFunctions& LoadSdlOrThrow() {
    std::string error;
    const SdlFunctions* functions = LoadSdl(&error);
    if (!functions) throw InvalidOperationException(error);
    return *functions;
}

}  // namespace Engine
