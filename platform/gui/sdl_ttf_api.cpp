#include "gui/sdl_ttf_api.hpp"

#include "engine/exceptions.hpp"
#include "engine/shared_library.hpp"

namespace Gui {

namespace {

struct LoadedSdlTtf {
    SdlTtfFunctions functions;
    std::string error;
    bool ok = false;

    LoadedSdlTtf() {
        Engine::SharedLibrary library("libSDL2_ttf-2.0.so.0");
        bool resolved = true;
#define KESTRUNE_SDL_TTF_RESOLVE(name) resolved = resolved && library.Resolve(functions.name, #name);
        KESTRUNE_SDL_TTF_FUNCTIONS(KESTRUNE_SDL_TTF_RESOLVE)
#undef KESTRUNE_SDL_TTF_RESOLVE
        if (resolved) {
            ok = true;
        } else {
            error = "SDL2_ttf could not be loaded: " + library.Error();
        }
    }
};

}  // namespace

const SdlTtfFunctions* LoadSdlTtf(std::string* error) {
    static const LoadedSdlTtf& loaded = *new LoadedSdlTtf;
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

const SdlTtfFunctions& LoadSdlTtfOrThrow() {
    std::string error;
    const SdlTtfFunctions* functions = LoadSdlTtf(&error);
    if (!functions) throw Engine::InvalidOperationException(error);
    return *functions;
}

}  // namespace Gui
