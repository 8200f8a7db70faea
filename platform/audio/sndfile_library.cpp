/*
 * Fills the table of libsndfile entry points through the shared loader, which also gets the
 * caller's `error`.
 */
#include "audio/sndfile_library.hpp"

#include "base/shared_library.hpp"

namespace Audio {

const SndfileFunctions* LoadSndfile(std::string* error) {
    return Engine::LoadFunctions<SndfileFunctions>(
        "libsndfile.so.1", "libsndfile",
        KESTRUNE_RESOLVE_EACH(SndfileFunctions, KESTRUNE_SNDFILE_FUNCTIONS, ""), error);
}

}  // namespace Audio
