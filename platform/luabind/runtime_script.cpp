#include "luabind/runtime_script.hpp"

namespace LuaBind {

const char* RuntimeScriptRoot() noexcept {
    return KESTRUNE_LUABIND_SCRIPT_ROOT;
}
const char* RuntimeScriptFolder() noexcept {
    return KESTRUNE_LUABIND_SCRIPT_DIR;
}

}  // namespace LuaBind
