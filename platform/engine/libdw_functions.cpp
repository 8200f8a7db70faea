/*
 * Fills a table of libdw function pointers by looking its symbols up by name in the shared library
 * at run time.
 */
#include "engine/libdw_functions.hpp"

#include "engine/shared_library.hpp"

namespace Engine::LibDw {

const Functions* Load(std::string* error) {
    return LoadFunctions<Functions>(
        "libdw.so.1", "libdw",
        [](SharedLibrary& library, Functions& f) {
            bool resolved = true;
// After one failed lookup the && skips the rest.
#define KESTRUNE_RESOLVE(name) resolved = resolved && library.Resolve(f.name, #name);
            KESTRUNE_LIBDW_FUNCTIONS(KESTRUNE_RESOLVE)
#undef KESTRUNE_RESOLVE
            return resolved;
        },
        error);
}

}  // namespace Engine::LibDw
