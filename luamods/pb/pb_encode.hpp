#pragma once

#include <lua.hpp>

#include <string>

#include "pb/pb_registry.hpp"

namespace LuaPb {

// Appends the table at stack index `index`, encoded as `type`, to `out`. Reads tables raw; only
// encode hooks (when enabled) run Lua code, `type`'s own one only with `topHook`. Throws PbError
// naming the field path.
void Encode(lua_State* L, Registry& registry, const Type& type, int index, std::string& out,
            bool topHook = true);

}  // namespace LuaPb
