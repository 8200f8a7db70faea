#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string_view>

#include "pb/pb_types.hpp"

namespace LuaPb {

// 64-bit integers as Lua values: a number in Number mode (beyond 2^53 it rounds, as Lua numbers
// do); in the string modes a number while it fits in 32 bits, else "#123" or "#0x7B" ("#-0x7B").
// The "#" keeps Lua from turning the text back into a number.
void PushInt64(lua_State* L, std::int64_t v, Int64Mode mode);
void PushUInt64(lua_State* L, std::uint64_t v, Int64Mode mode);
// Raw wire bits (enum numbers, pb.conv and pb.slice results): a signed number in Number mode, the
// unsigned text in the string modes once they do not fit in 32 bits.
void PushBits(lua_State* L, std::uint64_t bits, Int64Mode mode);

// Reads an integer text: optional spaces around it, an optional "#", any number of signs (each "-"
// negates: "---1" is -1), then decimal digits or "0x" and hex digits. Anything in [-2^63, 2^64)
// gives its two's-complement bits; false when it is not such a text.
bool ParseInteger(std::string_view text, std::uint64_t& bits);

enum class IntegerRead : std::uint8_t {
    Ok,
    NotNumber,  // neither a number nor a string (a boolean, a table ...)
    BadText,    // a string that is no integer text and no number Lua can read
    NoInteger,  // a number outside [-2^63, 2^64), infinite or NaN
};

// Reads the value at `index` as the bits of a 64-bit integer: numbers are cut toward zero (1.5 is
// 1); strings are integer texts (read exactly) or what Lua reads as a number ("1e3", " 12").
// `isSigned` picks what the rounded extremes mean: 2^63 is the largest signed value and 2^64 the
// largest unsigned one, as those are what those values decode to in number mode.
IntegerRead ReadInteger(lua_State* L, int index, bool isSigned, std::uint64_t& bits);

// Whether `bits`, read as a signed 64-bit value, lies in [-2^31, 2^32): what a 32-bit field takes.
inline bool Fits32(std::uint64_t bits) {
    auto v = static_cast<std::int64_t>(bits);
    return v >= -(std::int64_t{1} << 31) && v < (std::int64_t{1} << 32);
}

}  // namespace LuaPb
