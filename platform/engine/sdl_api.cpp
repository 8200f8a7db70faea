#include "engine/sdl_api.hpp"

#include "engine/exceptions.hpp"
#include "engine/shared_library.hpp"

namespace Engine {

namespace {

struct LoadedSdl {
    SdlFunctions functions;
    std::string error;
    bool ok = false;

    LoadedSdl() {
        SharedLibrary library("libSDL2-2.0.so.0");
        bool resolved = true;
#define KESTRUNE_SDL_RESOLVE(name) resolved = resolved && library.Resolve(functions.name, #name);
        KESTRUNE_SDL_FUNCTIONS(KESTRUNE_SDL_RESOLVE)
#undef KESTRUNE_SDL_RESOLVE
        if (resolved) {
            ok = true;
        } else {
            error = "SDL could not be loaded: " + library.Error();
        }
    }
};

}  // namespace

const SdlFunctions* LoadSdl(std::string* error) {
    // Once per process, thread-safe; the library is never closed.
    static const LoadedSdl& loaded = *new LoadedSdl;
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

const SdlFunctions& LoadSdlOrThrow() {
    std::string error;
    const SdlFunctions* functions = LoadSdl(&error);
    if (!functions) throw InvalidOperationException(error);
    return *functions;
}

}  // namespace Engine
