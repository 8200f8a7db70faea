/*
 * Fills the Functions table from libdw.so.1, driven by the same macro list that declares its
 * slots.
 */
#include "base/libdw_functions.hpp"

#include "base/shared_library.hpp"

namespace Engine::LibDw {

const Functions* Load(std::string* error) {
    return LoadFunctions<Functions>("libdw.so.1", "libdw",
                                    KESTRUNE_RESOLVE_EACH(Functions, KESTRUNE_LIBDW_FUNCTIONS, ""), error);
}

}  // namespace Engine::LibDw
