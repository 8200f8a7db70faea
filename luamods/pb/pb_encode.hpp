#pragma once

#include <lua.hpp>

#include "pb/pb_registry.hpp"

namespace LuaPb {

// Encodes the table at stack index `index` as `type` into registry.buffer. Reads tables raw (no
// metamethods run, so nothing can change the registry mid-way). Throws PbError naming the field path.
void Encode(lua_State* L, Registry& registry, const Type& type, int index);

}  // namespace LuaPb
