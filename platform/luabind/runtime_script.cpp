/*
 * Hands out the two script paths fixed by build settings and the script text embedded in the
 * executable.
 */
#include "luabind/runtime_script.hpp"

#include <cstddef>

namespace LuaBind {

// Defined in the source generated from lua/LuaBind.lua (cmake/EmbedText.cmake).
extern const unsigned char kRuntimeScriptText[];
extern const std::size_t kRuntimeScriptText_size;

const char* RuntimeScriptRoot() noexcept {
    return KESTRUNE_LUABIND_SCRIPT_ROOT;
}
const char* RuntimeScriptFolder() noexcept {
    return KESTRUNE_LUABIND_SCRIPT_DIR;
}
std::string_view RuntimeScriptText() noexcept {
    // A view of the static array, not a copy; the length comes from the size constant.
    return {reinterpret_cast<const char*>(kRuntimeScriptText), kRuntimeScriptText_size};
}

}  // namespace LuaBind
