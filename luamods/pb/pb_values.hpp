#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string_view>

#include "pb/pb_integers.hpp"
#include "pb/pb_registry.hpp"
#include "pb/pb_types.hpp"

namespace LuaPb {

// An enum value as its name (when that option is on and the number is known) or its number, from
// the bits of the varint that carried it.
void PushEnum(lua_State* L, const EnumType* e, std::uint64_t bits, const Options& options);

// The value of a singular scalar or enum field that is absent from the bytes: its explicit default,
// else the kind's zero.
void PushDefault(lua_State* L, const Field& f, const Options& options);

// Whether use_default_values fills this field in when the bytes lack it: proto3 fields without
// presence take their zero, proto2 fields only an explicit default; never oneof members.
bool FillsDefault(const Field& f, const Type& t);

// Pushes this state's Lua-side table (defaults, hooks, metatables), creating it on first use with
// the empty metatables of decoded arrays and maps ("*arr" and "*map").
void PushLuaData(lua_State* L, Registry& r);

// Replaces the value on top of the stack by what luaData[list][typeName](value) returns, unless that
// is nil. Throws PbError when the hook raises.
void CallHook(lua_State* L, Registry& r, const char* list, const std::string& typeName);

// The table pb.defaults returns for `t`: one set by pb.defaults(t, table), else one built from the
// fields (cached until the next load, clear or option change), with __index = itself so that it
// serves as decoded messages' metatable.
void PushDefaultsTable(lua_State* L, Registry& r, const Type& t);

}  // namespace LuaPb
