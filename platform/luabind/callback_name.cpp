/*
 * Names a Lua function by the open label and its place of definition, leaving the stack as it was.
 */
#include "luabind/callback_name.hpp"

#include <fmt/format.h>

#include "base/callback_label.hpp"

namespace LuaBind {

std::string CallbackName(lua_State* L, int functionIndex) {
    std::string label = Engine::CallbackLabel::Current();
    if (lua_type(L, functionIndex) != LUA_TFUNCTION || !lua_checkstack(L, 1)) return label;
    lua_Debug ar;
    lua_pushvalue(L, functionIndex);
    if (!lua_getinfo(L, ">S", &ar)) return label;
    // linedefined is 0 for a main chunk and -1 for a C function, which show without a line.
    const std::string place =
        ar.linedefined > 0 ? fmt::format("{}:{}", ar.short_src, ar.linedefined) : std::string(ar.short_src);
    return label.empty() ? place : fmt::format("{} ({})", label, place);
}

}  // namespace LuaBind
