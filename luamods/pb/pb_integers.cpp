/*
 * Moves 64-bit integers between C++ and Lua, whose numbers are doubles and hold integers exactly
 * up to 2^53. Going out, the push functions choose between a plain number and a "#" text, and
 * share one formatter for the text. Coming in, ReadInteger tries a string as exact integer text
 * first, falls back to Lua's own number reading, and checks the range of the double before casting
 * it. What is read comes back as two's-complement bits, which the caller treats as signed or
 * unsigned.
 */
#include "pb/pb_integers.hpp"

#include <cmath>
#include <cstdio>

namespace LuaPb {

namespace {

constexpr std::int64_t kInt32Min = -(std::int64_t{1} << 31);
constexpr std::int64_t kUInt32Max = (std::int64_t{1} << 32) - 1;
// The limits are powers of two because a double holds these exactly, while INT64_MAX and
// UINT64_MAX would round up to them.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

void PushText(lua_State* L, Int64Mode mode, bool negative, std::uint64_t magnitude) {
    // The longest text is "#", "-", 20 decimal digits and the final zero, 23 bytes.
    char text[32];
    int n = mode == Int64Mode::HexString ? std::snprintf(text, sizeof text, "#%s0x%llX", negative ? "-" : "",
                                                         static_cast<unsigned long long>(magnitude))
                                         : std::snprintf(text, sizeof text, "#%s%llu", negative ? "-" : "",
                                                         static_cast<unsigned long long>(magnitude));
    lua_pushlstring(L, text, static_cast<std::size_t>(n));
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

void PushInt64(lua_State* L, std::int64_t v, Int64Mode mode) {
    if (mode == Int64Mode::Number || (v >= kInt32Min && v <= kUInt32Max)) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return;
    }
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude 2^63 does not fit
    // in a signed 64-bit value.
    std::uint64_t magnitude = v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
    PushText(L, mode, v < 0, magnitude);
}

void PushUInt64(lua_State* L, std::uint64_t v, Int64Mode mode) {
    if (mode == Int64Mode::Number || v <= static_cast<std::uint64_t>(kUInt32Max)) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return;
    }
    PushText(L, mode, false, v);
}

void PushBits(lua_State* L, std::uint64_t bits, Int64Mode mode) {
    if (mode == Int64Mode::Number) {
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<std::int64_t>(bits)));
        return;
    }
    PushUInt64(L, bits, mode);
}

bool ParseInteger(std::string_view text, std::uint64_t& bits) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    while (!text.empty() && (text.front() == '-' || text.front() == '+' || text.front() == '#')) {
        if (text.front() == '-') negative = !negative;
        text.remove_prefix(1);
    }
    unsigned base = 10;
    // A bare "0x" stays decimal and then fails at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        // Tests for overflow before multiplying. After 1844674407370955161 a last digit 5 passes
        // and gives UINT64_MAX, while a 6 lowers the limit to 1844674407370955160 and is refused.
        if (magnitude > (UINT64_MAX - digit) / base) return false;
        magnitude = magnitude * base + digit;
    }
    if (negative && magnitude > (std::uint64_t{1} << 63)) return false;
    bits = negative ? ~magnitude + 1 : magnitude;
    return true;
}

IntegerRead ReadInteger(lua_State* L, int index, bool isSigned, std::uint64_t& bits) {
    int type = lua_type(L, index);
    if (type == LUA_TSTRING) {
        std::size_t n;
        const char* s = lua_tolstring(L, index, &n);
        // Going through a double first would lose digits beyond 2^53. "1e3" fails here, but Lua
        // reads it as 1000 below.
        if (ParseInteger({s, n}, bits)) return IntegerRead::Ok;
        if (!lua_isnumber(L, index)) return IntegerRead::BadText;
    } else if (type != LUA_TNUMBER) {
        return IntegerRead::NotNumber;
    }
    double d = std::trunc(lua_tonumber(L, index));
    if (isSigned && d == kTwo63) {
        bits = static_cast<std::uint64_t>(INT64_MAX);
    } else if (!isSigned && d == kTwo64) {
        bits = UINT64_MAX;
    } else if (d >= 0 && d < kTwo64) {
        bits = static_cast<std::uint64_t>(d);
    } else if (d < 0 && d >= -kTwo63) {
        // The cast goes through a signed type because converting a negative double straight to
        // unsigned is undefined. -1.5 was cut to -1 and gives all one bits.
        bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
    } else {
        return IntegerRead::NoInteger;  // out of range, infinite or NaN
    }
    return IntegerRead::Ok;
}

}  // namespace LuaPb
