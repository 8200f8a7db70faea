#include "audio/openal/openal_library.hpp"

#include "engine/shared_library.hpp"

namespace Audio {

const OpenAlFunctions* LoadOpenAl(std::string* error) {
    return Engine::LoadFunctions<OpenAlFunctions>(
        "libopenal.so.1", "OpenAL",
        [](Engine::SharedLibrary& library, OpenAlFunctions& f) {
            bool resolved = true;
#define KESTRUNE_RESOLVE(name) resolved = resolved && library.Resolve(f.name, #name);
            KESTRUNE_OPENAL_FUNCTIONS(KESTRUNE_RESOLVE)
#undef KESTRUNE_RESOLVE
            return resolved;
        },
        error);
}

}  // namespace Audio
