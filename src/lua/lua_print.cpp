/*
 * Builds a Lua print function that joins its arguments into one line, writes it to stdout and
 * passes it to the engine log; InstallPrint makes it the global print.
 */
#include "lua/lua_print.hpp"

#include <cstdio>
#include <string>

#include "base/log.hpp"
#include "luastack/stack_check.hpp"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace Core::Lua {

namespace {

int Print(lua_State* L) {
    const int count = lua_gettop(L);
    std::string line;
    lua_getglobal(L, "tostring");
    for (int k = 1; k <= count; ++k) {
        // tostring stays on top of the stack between rounds: the call consumes this copy and the
        // argument, and the pop below drops the result.
        lua_pushvalue(L, -1);
        lua_pushvalue(L, k);
        lua_call(L, 1, 1);
        std::size_t size = 0;
        const char* text = lua_tolstring(L, -1, &size);
        if (!text) return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        if (k > 1) line += '\t';
        line.append(text, size);
        lua_pop(L, 1);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    line.pop_back();
    Engine::Log::InfoWrittenToStdout(line);
    return 0;
}

}  // namespace

void InstallPrint(LuaBind::LuaState& state) {
    lua_State* L = state.L();
    lua_pushcfunction(L, LuaStack::Checked<Print>);
    lua_setglobal(L, "print");
}

}  // namespace Core::Lua
