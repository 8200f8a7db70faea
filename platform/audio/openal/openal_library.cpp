#include "audio/openal/openal_library.hpp"

#include "engine/shared_library.hpp"

namespace Audio {

namespace {

struct LoadedOpenAl {
    OpenAlFunctions functions;
    std::string error;
    bool ok = false;

    LoadedOpenAl() {
        Engine::SharedLibrary library("libopenal.so.1");
        bool resolved = true;
#define KESTRUNE_OPENAL_RESOLVE(name) resolved = resolved && library.Resolve(functions.name, #name);
        KESTRUNE_OPENAL_FUNCTIONS(KESTRUNE_OPENAL_RESOLVE)
#undef KESTRUNE_OPENAL_RESOLVE
        if (resolved) {
            ok = true;
        } else {
            error = "OpenAL could not be loaded: " + library.Error();
        }
    }
};

}  // namespace

const OpenAlFunctions* LoadOpenAl(std::string* error) {
    static const LoadedOpenAl& loaded = *new LoadedOpenAl;
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace Audio
