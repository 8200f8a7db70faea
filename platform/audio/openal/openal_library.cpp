/*
 * Fills the table of OpenAL entry points through the shared loader, which also gets the caller's
 * `error`.
 */
#include "audio/openal/openal_library.hpp"

#include "base/shared_library.hpp"

namespace Audio {

const OpenAlFunctions* LoadOpenAl(std::string* error) {
    return Engine::LoadFunctions<OpenAlFunctions>(
        "libopenal.so.1", "OpenAL", KESTRUNE_RESOLVE_EACH(OpenAlFunctions, KESTRUNE_OPENAL_FUNCTIONS, ""),
        error);
}

}  // namespace Audio
