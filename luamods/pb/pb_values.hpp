#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string_view>

#include "pb/pb_registry.hpp"
#include "pb/pb_types.hpp"

namespace LuaPb {

// 64-bit integers: a number while it is exact (|v| <= 2^53) in Number mode, a string otherwise, so
// no value ever loses precision.
void PushInt64(lua_State* L, std::int64_t v, Int64Mode mode);
void PushUInt64(lua_State* L, std::uint64_t v, Int64Mode mode);

// Reads "123", "-45" or "0x7f" ("-0x7f") into the two's-complement bits of a signed or unsigned
// 64-bit value; false when it is not an integer text or does not fit.
bool ParseInteger(std::string_view text, bool isSigned, std::uint64_t& bits);

// An enum value as its name (when that option is on and the number is known) or its number.
void PushEnum(lua_State* L, const EnumType* e, std::int32_t number, const Options& options);

// The value of a singular scalar or enum field that is absent from the bytes.
void PushDefault(lua_State* L, const Field& f, const Options& options);

// Whether decoding fills this field in when the bytes lack it, under the given mode.
bool FillsDefault(const Field& f, const Type& t, DefaultsMode mode);

// The table pb.defaults returns for `t` (cached per type until the next load, clear or option
// change); with `metatable`, the cached {__index = defaults} instead.
void PushDefaultsTable(lua_State* L, Registry& r, const Type& t, bool metatable);

}  // namespace LuaPb
