#pragma once

#include <lua.hpp>

// Opens the "pb" module: registers it as package.loaded["pb"] and the global "pb", and returns its
// table. Each Lua state gets its own registry of loaded types.
extern "C" int luaopen_pb(lua_State* L);
