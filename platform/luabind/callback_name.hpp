#pragma once

#include <lua.hpp>

#include <string>

namespace LuaBind {

// What a Lua function called by the host is, for profiles: the open Engine::CallbackLabel ("HTTP GET
// http://…") and where the function is defined ("Main.lua:12"), as "HTTP GET http://… (Main.lua:12)";
// just the place when no label is open.
std::string CallbackName(lua_State* L, int functionIndex);

}  // namespace LuaBind
