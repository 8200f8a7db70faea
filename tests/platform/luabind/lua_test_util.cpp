/*
 * Compiles and runs a chunk, then joins its results as text, putting the stack height back on
 * success and on error alike.
 */
#include "lua_test_util.hpp"

namespace LuaTest {

std::string Run(LuaBind::LuaState& state, std::string_view code) {
    lua_State* L = state.L();
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        std::string message = std::string("error: ") + lua_tostring(L, -1);
        lua_settop(L, top);
        return message;
    }
    std::string out;
    int n = lua_gettop(L) - top;
    // The results occupy slots top + 1 to top + n; tostring stays above them and is copied for
    // each call.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, top + i);
        lua_call(L, 1, 1);
        if (i > 1) out += ",";
        out += lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return out;
}

}  // namespace LuaTest
