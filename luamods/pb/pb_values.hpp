#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string_view>

#include "pb/pb_registry.hpp"
#include "pb/pb_types.hpp"

namespace LuaPb {

// 64-bit integers: always a number in Number mode (beyond 2^53 it rounds, as Lua numbers do); in
// the string modes a number while it fits in 32 bits, else "#123" or "#0x7b" ("#-0x7b"). The "#"
// keeps Lua from turning the text back into a number.
void PushInt64(lua_State* L, std::int64_t v, Int64Mode mode);
void PushUInt64(lua_State* L, std::uint64_t v, Int64Mode mode);

// Reads "123", "-45", "0x7f" or "-0x7f", each optionally after a "#" ("#-45" and "-#45" alike),
// into the two's-complement bits of a signed or unsigned 64-bit value; false when it is not an
// integer text or does not fit.
bool ParseInteger(std::string_view text, bool isSigned, std::uint64_t& bits);

// An enum value as its name (when that option is on and the number is known) or its number.
void PushEnum(lua_State* L, const EnumType* e, std::int32_t number, const Options& options);

// The value of a singular scalar or enum field that is absent from the bytes: its explicit default,
// else the kind's zero.
void PushDefault(lua_State* L, const Field& f, const Options& options);

// Whether use_default_values fills this field in when the bytes lack it: proto3 fields without
// presence take their zero, proto2 fields only an explicit default; never oneof members.
bool FillsDefault(const Field& f, const Type& t);

// Pushes this state's Lua-side table (defaults, hooks, metatables), creating it on first use.
void PushLuaData(lua_State* L, Registry& r);

// Replaces the value on top of the stack by what luaData[list][typeName](value) returns, unless that
// is nil. Throws PbError when the hook raises.
void CallHook(lua_State* L, Registry& r, const char* list, const std::string& typeName);

// The table pb.defaults returns for `t`: one set by pb.defaults(t, table), else one built from the
// fields (cached until the next load, clear or option change). With `metatable` the table gets
// __index = itself, to serve as decoded messages' metatable.
void PushDefaultsTable(lua_State* L, Registry& r, const Type& t, bool metatable);

}  // namespace LuaPb
