#pragma once

#include <lua.hpp>

#include "luabind/state_data.hpp"

namespace LuaBind {

// The engine's value types in Lua: plain tables with named fields (x, y, z; r, g, b, a; x, y, width,
// height; left, right, top, bottom; center, extents) and a metatable of the class table
// Engine.<Type>, which has New(...) (missing fields take the type's defaults), __tostring and __eq.
// Any table with those fields converts to the C++ value; floats and whole numbers must be exact
// (Color32 channels 0..255, RectOffset sides whole).
void RegisterValueTypes(lua_State* L, StateData& data);

}  // namespace LuaBind
