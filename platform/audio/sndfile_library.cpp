#include "audio/sndfile_library.hpp"

#include "engine/shared_library.hpp"

namespace Audio {

const SndfileFunctions* LoadSndfile(std::string* error) {
    return Engine::LoadFunctions<SndfileFunctions>(
        "libsndfile.so.1", "libsndfile",
        [](Engine::SharedLibrary& library, SndfileFunctions& f) {
            bool resolved = true;
#define KESTRUNE_SNDFILE_RESOLVE(name) resolved = resolved && library.Resolve(f.name, #name);
            KESTRUNE_SNDFILE_FUNCTIONS(KESTRUNE_SNDFILE_RESOLVE)
#undef KESTRUNE_SNDFILE_RESOLVE
            return resolved;
        },
        error);
}

}  // namespace Audio
