// The wire-level submodules: pb.slice (reading), pb.buffer (writing), pb.conv (integer and float
// conversions), pb.io (binary files and standard streams), and pb.tohex / pb.fromhex.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "luastack/stack_check.hpp"
#include "pb/pb_state.hpp"
#include "pb/pb_values.hpp"
#include "pb/pb_wire.hpp"

namespace LuaPb {

namespace {

// Keys of the metatables in the Lua registry. Creation, argument checks and ToBytes must use the
// same key, as it is what identifies a userdata's type.
const char* const kSliceMeta = "pb.Slice";
const char* const kBufferMeta = "pb.Buffer";

// Offsets into Slice::data, 0-based, `end` exclusive.
struct View {
    // The code relies on start <= pos <= end: it computes the remaining size as end - pos in
    // unsigned arithmetic, which would wrap if the order were broken.
    std::size_t pos = 0, start = 0, end = 0;
};

struct Slice {
    // A copy of the input, so the slice does not depend on the Lua string, slice or buffer it was
    // filled from.
    std::string data;
    View view;
    std::vector<View> saved;  // the views enter() left, innermost last
};

// Raises a Lua error for a value of another type. The reference points into the userdata, so it
// lasts only while Lua keeps that object alive.
Slice& CheckSlice(lua_State* L, int arg = 1) {
    return *static_cast<Slice*>(luaL_checkudata(L, arg, kSliceMeta));
}

std::string& CheckBuffer(lua_State* L, int arg = 1) {
    return *static_cast<std::string*>(luaL_checkudata(L, arg, kBufferMeta));
}

// string.sub-style range [i, j] (1-based, inclusive, negative from the end) over `len` bytes, as a
// 0-based [from, to) pair.
void Range(lua_State* L, int arg, std::size_t len, std::size_t& from, std::size_t& to) {
    auto n = static_cast<lua_Number>(len);
    lua_Number i = luaL_optnumber(L, arg, 1), j = luaL_optnumber(L, arg + 1, -1);
    // With 5 bytes and the range -3, -1, i becomes 3 and j becomes 5, giving [2, 5): the last
    // three bytes. A start before the first byte is pulled up to 1.
    if (i < 0) i = std::max<lua_Number>(n + i + 1, 1);
    if (i < 1) i = 1;
    if (j < 0) j = n + j + 1;
    if (j > n) j = n;
    // Covers an empty input, a start past the end and a reversed range. The result is the pair 0,
    // 0, so callers can take to - from without a special case.
    if (i > j) {
        from = to = 0;
        return;
    }
    from = static_cast<std::size_t>(i) - 1;
    to = static_cast<std::size_t>(j);
}

// A 64-bit integer argument: a number, or an integer text ("#123", "-0x7f", ...).
std::uint64_t CheckInteger(lua_State* L, int arg, bool isSigned, const char* function) {
    if (lua_type(L, arg) == LUA_TSTRING) {
        std::size_t n;
        const char* s = lua_tolstring(L, arg, &n);
        std::uint64_t bits;
        // The second try reads the text with the other signedness, so a value above INT64_MAX is
        // accepted by a signed caller and a negative one by an unsigned caller. Callers work with
        // the bits.
        if (ParseInteger({s, n}, isSigned, bits) || ParseInteger({s, n}, !isSigned, bits)) return bits;
        luaL_error(L, "bad argument #%d to 'pb.%s' (integer expected, got '%s')", arg, function, s);
    }
    if (lua_type(L, arg) != LUA_TNUMBER) ArgError(L, arg, function, "number");
    double d = lua_tonumber(L, arg);
    // Goes through int64 so that -1 becomes all ones, the same bits its text form gives. Fractions
    // are cut off.
    if (d < 0) return static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
    // Values of 2^64 and up are clamped, since converting them to uint64 would be undefined.
    if (d >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(d);
}

// An exact 64-bit result: a number while it fits in a double exactly, else "#123".
void PushExact(lua_State* L, std::int64_t v) {
    // Up to 2^53 = 9007199254740992 each integer has its own double; beyond that neighbours start
    // to share one, so a number could silently change the value.
    constexpr std::int64_t limit = std::int64_t{1} << 53;
    if (v >= -limit && v <= limit) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
    } else {
        PushInt64(L, v, Int64Mode::String);
    }
}
void PushExactUnsigned(lua_State* L, std::uint64_t v) {
    if (v <= (std::uint64_t{1} << 53)) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
    } else {
        PushUInt64(L, v, Int64Mode::String);
    }
}

// Expects the target table on top of the stack, which is why setfield uses -2 once the closure is
// pushed. `holder` must be an absolute index, as a relative one would point elsewhere after the
// pushes. Each closure carries the holder as its upvalue.
void Register(lua_State* L, int holder, const luaL_Reg* functions) {
    for (; functions->name; ++functions) {
        lua_pushvalue(L, holder);
        lua_pushcclosure(L, functions->func, 1);
        lua_setfield(L, -2, functions->name);
    }
}

// ---- pb.slice -------------------------------------------------------------------------------------

void ResetSlice(lua_State* L, Slice& s, int arg) {
    s.saved.clear();
    s.data.clear();
    std::string_view bytes;
    // A missing or nil source gives an empty slice, while the range arguments are still read and
    // clamped against length 0.
    if (!lua_isnoneornil(L, arg)) {
        if (!ToBytes(L, arg, bytes)) ArgError(L, arg, "slice.reset", "string");
    }
    std::size_t from, to;
    Range(L, arg + 1, bytes.size(), from, to);
    s.data.assign(bytes.substr(from, to - from));
    // The range is cut out of the copy itself, so the new view always starts at 0 and bytes
    // outside the range are not kept.
    s.view = {0, 0, s.data.size()};
}

int SliceGc(lua_State* L) {
    // The object was built with placement new, so its destructor must be called by hand; Lua then
    // frees the memory block.
    static_cast<Slice*>(lua_touserdata(L, 1))->~Slice();
    return 0;
}

int SliceNew(lua_State* L) {
    // Fixes the three argument slots, filling absent ones with nil, so the userdata lands at index
    // 4 and cannot be mistaken for an argument.
    lua_settop(L, 3);
    // Constructed before the metatable is attached, so __gc never meets raw memory. Filled only
    // afterwards, so an argument error in ResetSlice leaves an object that the collector can
    // destroy.
    auto* s = new (lua_newuserdata(L, sizeof(Slice))) Slice();
    luaL_getmetatable(L, kSliceMeta);
    lua_setmetatable(L, -2);
    ResetSlice(L, *s, 1);
    return 1;
}

int SliceDelete(lua_State* L) {
    Slice& s = CheckSlice(L);
    // Swapping with an empty string gives the memory back, where clear() could keep the capacity.
    // The view is reset along with it because its offsets refer to the released data. The object
    // itself remains usable and is still destroyed by __gc.
    std::string().swap(s.data);
    s.saved.clear();
    s.view = {};
    return 0;
}

int SliceToString(lua_State* L) {
    Slice& s = CheckSlice(L);
    lua_pushfstring(L, "pb.Slice: %p%s", static_cast<void*>(&s), s.data.empty() ? " (empty)" : "");
    return 1;
}

int SliceLen(lua_State* L) {
    Slice& s = CheckSlice(L);
    // Counts the unread bytes from the position to the end of the view, not the whole view.
    lua_pushnumber(L, static_cast<lua_Number>(s.view.end - s.view.pos));
    return 1;
}

int SliceResult(lua_State* L) {
    Slice& s = CheckSlice(L);
    std::size_t from, to;
    // The range is relative to the current position, so calling this without arguments returns
    // what is still unread. Reading it this way does not move the position.
    Range(L, 2, s.view.end - s.view.pos, from, to);
    lua_pushlstring(L, s.data.data() + s.view.pos + from, to - from);
    return 1;
}

int SliceReset(lua_State* L) {
    Slice& s = CheckSlice(L);
    // Pads or cuts to the slice plus source, i and j, so that ResetSlice finds its three arguments
    // at 2 to 4.
    lua_settop(L, 4);
    ResetSlice(L, s, 2);
    lua_settop(L, 1);
    return 1;
}

// s:level() -> how many views deep; s:level(n) -> position, start and end of the n-th (1-based
// offsets into the data, end inclusive).
int SliceLevel(lua_State* L) {
    Slice& s = CheckSlice(L);
    auto depth = static_cast<lua_Number>(s.saved.size() + 1);
    if (lua_isnoneornil(L, 2)) {
        lua_pushnumber(L, depth);
        return 1;
    }
    lua_Number n = luaL_checknumber(L, 2);
    // Negative levels count from the innermost: with depth 3, -1 gives 3, the current view. A
    // level outside the range returns no values.
    if (n < 0) n = depth + n + 1;
    if (n < 1 || n > depth) return 0;
    // The current view lives in s.view and only the outer ones in `saved`, so level n is saved[n -
    // 1] except for the last.
    const View& v = n == depth ? s.view : s.saved[static_cast<std::size_t>(n) - 1];
    lua_pushnumber(L, static_cast<lua_Number>(v.pos + 1));
    lua_pushnumber(L, static_cast<lua_Number>(v.start + 1));
    // The exclusive 0-based end equals the inclusive 1-based end, so unlike the other two it needs
    // no + 1.
    lua_pushnumber(L, static_cast<lua_Number>(v.end));
    return 3;
}

// Returns false both when the view ends inside the varint and when ten bytes pass without a final
// one. `pos` has moved by then, so callers pass a copy and store it back only on success.
bool ReadVarint(const Slice& s, std::size_t& pos, std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 70 && pos < s.view.end; shift += 7) {
        auto b = static_cast<std::uint8_t>(s.data[pos++]);
        v |= std::uint64_t{b & 0x7fu} << shift;
        if (b < 0x80) return true;
    }
    return false;
}

// s:enter() enters the length-delimited value at the position; s:enter(i[, j]) a range of the view.
int SliceEnter(lua_State* L) {
    Slice& s = CheckSlice(L);
    View inner;
    if (lua_isnoneornil(L, 2)) {
        std::size_t pos = s.view.pos;
        std::uint64_t len;
        // After a successful read pos is at most view.end, so the subtraction cannot wrap and the
        // length is checked against the bytes really left.
        if (!ReadVarint(s, pos, len) || len > s.view.end - pos) {
            return luaL_error(L, "pb.slice.enter: no length-delimited value at offset %d",
                              static_cast<int>(s.view.pos - s.view.start + 1));
        }
        inner = {pos, pos, pos + static_cast<std::size_t>(len)};
        // Moves the outer position past the value before that view is saved, so leave() resumes
        // right behind it.
        s.view.pos = inner.end;
    } else {
        std::size_t from, to;
        // Here the range counts from the start of the view, not from the position, and the outer
        // position is left where it was.
        Range(L, 2, s.view.end - s.view.start, from, to);
        inner = {s.view.start + from, s.view.start + from, s.view.start + to};
    }
    s.saved.push_back(s.view);
    s.view = inner;
    lua_settop(L, 1);
    return 1;
}

// s:leave([n]) -> self, the level left at.
int SliceLeave(lua_State* L) {
    Slice& s = CheckSlice(L);
    // Clamped to 0 before the cast, because a negative number has no size_t value. leave(0)
    // changes nothing and just reports the level.
    auto n = static_cast<std::size_t>(std::max<lua_Number>(luaL_optnumber(L, 2, 1), 0));
    // Stops when no saved view is left, so asking for too many levels ends at the outermost one.
    for (; n > 0 && !s.saved.empty(); --n) {
        s.view = s.saved.back();
        s.saved.pop_back();
    }
    lua_settop(L, 1);
    lua_pushnumber(L, static_cast<lua_Number>(s.saved.size() + 1));
    return 2;
}

// Assembles the bytes in little-endian order by shifting, so the result does not depend on the
// host: 01 02 00 00 gives 1 + (2 << 8) = 513. On failure neither `pos` nor `v` is touched.
template <class T>
bool ReadFixed(const Slice& s, std::size_t& pos, T& v) {
    if (s.view.end - pos < sizeof(T)) return false;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= std::uint64_t{static_cast<std::uint8_t>(s.data[pos + i])} << (8 * i);
    v = static_cast<T>(bits);
    pos += sizeof(T);
    return true;
}

// s:unpack(fmt, ...): one value per format character; stops with nil at the first value the view
// does not hold (the position then stays before it).
int SliceUnpack(lua_State* L) {
    Slice& s = CheckSlice(L);
    std::string_view fmt = CheckString(L, 2, "slice.unpack");
    Int64Mode mode = Reg(L).options.int64;
    int arg = 3, results = 0;
    for (char c : fmt) {
        // Results pile up on the stack as the format is processed, so room is requested for each
        // character rather than once.
        luaL_checkstack(L, 2, "too many results");
        // Each read works on this copy, which is stored in the view only after success. That is
        // what keeps the position in front of a value that could not be read.
        std::size_t pos = s.view.pos;
        std::uint64_t v = 0;
        bool ok = true;
        switch (c) {
            case ' ':
                continue;
            case 'v':
            case 'I':
                ok = ReadVarint(s, pos, v);
                if (ok) PushInt64(L, static_cast<std::int64_t>(v), mode);
                break;
            case 'U':
                ok = ReadVarint(s, pos, v);
                if (ok) PushUInt64(L, v, mode);
                break;
            case 'b':
                ok = ReadVarint(s, pos, v);
                if (ok) lua_pushboolean(L, v != 0);
                break;
            case 'i':
                ok = ReadVarint(s, pos, v);
                // Only the low 32 bits count: a negative int32 was sign-extended to ten bytes, and
                // the cast brings it back.
                if (ok) lua_pushnumber(L, static_cast<std::int32_t>(v));
                break;
            case 'u':
                ok = ReadVarint(s, pos, v);
                if (ok) lua_pushnumber(L, static_cast<std::uint32_t>(v));
                break;
            case 'j':
                ok = ReadVarint(s, pos, v);
                if (ok) {
                    auto u = static_cast<std::uint32_t>(v);
                    // Undoes zigzag: the lowest bit holds the sign, and ~(u & 1) + 1 is either 0
                    // or all ones. For u = 1 that is 0 ^ FFFFFFFF = -1, for u = 2 it is 1 ^ 0 = 1.
                    lua_pushnumber(L, static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1)));
                }
                break;
            case 'J':
                ok = ReadVarint(s, pos, v);
                if (ok) PushInt64(L, static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1)), mode);
                break;
            case 'd':
            case 'x': {
                std::uint32_t x = 0;
                ok = ReadFixed(s, pos, x);
                if (ok) lua_pushnumber(L, x);
                break;
            }
            case 'y': {
                std::int32_t x = 0;
                ok = ReadFixed(s, pos, x);
                if (ok) lua_pushnumber(L, x);
                break;
            }
            case 'f': {
                std::uint32_t x = 0;
                ok = ReadFixed(s, pos, x);
                float f;
                std::memcpy(&f, &x, 4);
                // x starts at 0, so the memcpy has a defined value to copy even when the read
                // failed; nothing is pushed in that case.
                if (ok) lua_pushnumber(L, f);
                break;
            }
            case 'q':
            case 'Y': {
                std::int64_t x = 0;
                ok = ReadFixed(s, pos, x);
                if (ok) PushInt64(L, x, mode);
                break;
            }
            case 'X': {
                std::uint64_t x = 0;
                ok = ReadFixed(s, pos, x);
                if (ok) PushUInt64(L, x, mode);
                break;
            }
            case 'F': {
                std::uint64_t x = 0;
                ok = ReadFixed(s, pos, x);
                double d;
                std::memcpy(&d, &x, 8);
                if (ok) lua_pushnumber(L, d);
                break;
            }
            case 's':
                // The length is compared with what remains after its own varint, and pos moves
                // over the content only if it fits.
                ok = ReadVarint(s, pos, v) && v <= s.view.end - pos;
                if (ok) {
                    lua_pushlstring(L, s.data.data() + pos, static_cast<std::size_t>(v));
                    pos += static_cast<std::size_t>(v);
                }
                break;
            case 'c': {
                // The only reading format that takes its length from the arguments instead of the
                // data. The range is tested as a number before the conversion to size_t, so a
                // negative count fails like one that is too large.
                lua_Number count = luaL_checknumber(L, arg++);
                ok = count >= 0 && count <= static_cast<lua_Number>(s.view.end - pos);
                if (ok) {
                    lua_pushlstring(L, s.data.data() + pos, static_cast<std::size_t>(count));
                    pos += static_cast<std::size_t>(count);
                }
                break;
            }
            case '@':
                // Reports the position without reading; `pos` still equals the view's position, so
                // storing it below has no effect.
                lua_pushnumber(L, static_cast<lua_Number>(s.view.pos - s.view.start + 1));
                break;
            case '*':
            case '+': {
                lua_Number n = luaL_checknumber(L, arg++);
                // '*' sets a 1-based position in the view and '+' moves relative to the current
                // one. In a view starting at 10, '*' with 1 gives 10 - 1 + 1 = 10, the first byte,
                // for which '@' reports 1, so a position from '@' can be passed back to '*'.
                lua_Number base = c == '*' ? static_cast<lua_Number>(s.view.start) - 1
                                           : static_cast<lua_Number>(s.view.pos);
                lua_Number target = base + n;
                // Targets outside the view are pulled to its nearest edge instead of failing,
                // which keeps pos within start and end.
                if (target < static_cast<lua_Number>(s.view.start))
                    target = static_cast<lua_Number>(s.view.start);
                if (target > static_cast<lua_Number>(s.view.end))
                    target = static_cast<lua_Number>(s.view.end);
                s.view.pos = static_cast<std::size_t>(target);
                // Skips the code after the switch, since no result was pushed and the old pos
                // would overwrite the new position.
                continue;
            }
            default:
                return luaL_error(L, "pb.slice.unpack: invalid format character '%c'", c);
        }
        if (!ok) {
            // Values already read are returned in front of the nil. With "vv" and a single varint
            // in the view, the caller gets that value and nil, and the position rests after the
            // first.
            lua_pushnil(L);
            return results + 1;
        }
        s.view.pos = pos;
        ++results;
    }
    return results;
}

// ---- pb.buffer ------------------------------------------------------------------------------------

int BufferGc(lua_State* L) {
    using String = std::string;
    // The alias gives the explicit destructor call a simple name. As with slices, Lua frees only
    // the block, so the string must release its own memory here.
    static_cast<String*>(lua_touserdata(L, 1))->~String();
    return 0;
}

// Appends the arguments `first` to `top`: strings, slices and buffers by their bytes.
void AppendAll(lua_State* L, std::string& b, int first, int top, const char* function) {
    for (int arg = first; arg <= top; ++arg) {
        std::string_view bytes;
        // Numbers are refused as well, because ToBytes takes only strings, slices and buffers.
        // Arguments before the bad one have been appended by then.
        if (!ToBytes(L, arg, bytes)) ArgError(L, arg, function, "string");
        b.append(bytes);
    }
}

int BufferNew(lua_State* L) {
    int top = lua_gettop(L);
    auto* b = new (lua_newuserdata(L, sizeof(std::string))) std::string();
    luaL_getmetatable(L, kBufferMeta);
    // Attached before appending, so an error over a bad argument still leaves a string that the
    // collector destroys.
    lua_setmetatable(L, -2);
    int self = lua_gettop(L);
    AppendAll(L, *b, 1, top, "buffer.new");
    // Drops whatever lies above the userdata so that it is the value returned; the arguments below
    // it are discarded by Lua.
    lua_settop(L, self);
    return 1;
}

int BufferDelete(lua_State* L) {
    // Releases the memory but leaves an empty, valid string in the userdata, so the buffer can be
    // filled again.
    std::string().swap(CheckBuffer(L));
    return 0;
}

int BufferToString(lua_State* L) {
    lua_pushfstring(L, "pb.Buffer: %p", static_cast<void*>(&CheckBuffer(L)));
    return 1;
}

int BufferLen(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(CheckBuffer(L).size()));
    return 1;
}

int BufferReset(lua_State* L) {
    std::string& b = CheckBuffer(L);
    b.clear();
    AppendAll(L, b, 2, lua_gettop(L), "buffer.reset");
    lua_settop(L, 1);
    return 1;
}

int BufferResult(lua_State* L) {
    std::string& b = CheckBuffer(L);
    std::size_t from, to;
    Range(L, 2, b.size(), from, to);
    lua_pushlstring(L, b.data() + from, to - from);
    return 1;
}

int BufferToHex(lua_State* L) {
    std::string& b = CheckBuffer(L);
    std::size_t from, to;
    Range(L, 2, b.size(), from, to);
    PushHex(L, std::string_view(b).substr(from, to - from));
    return 1;
}

// Places the prefix in front of bytes already written, moving them up. The caller must compute the
// length first, since the insertion changes the size of the buffer.
void InsertVarint(std::string& b, std::size_t at, std::uint64_t v) {
    std::string bytes;
    WireOut::Varint(bytes, v);
    b.insert(at, bytes);
}

// b:pack(fmt, ...): one argument per value character; "(...)" wraps what it writes in a length
// prefix, "#" takes an offset and inserts there the length of everything after it.
int BufferPack(lua_State* L) {
    std::string& b = CheckBuffer(L);
    std::string_view fmt = CheckString(L, 2, "buffer.pack");
    const char* fn = "buffer.pack";
    int arg = 3;
    // Start offsets of the open parentheses, innermost last. Offsets are used because the buffer
    // may reallocate as it grows.
    std::vector<std::size_t> open;
    for (char c : fmt) {
        if (c == ' ') continue;
        if (c == '(') {
            open.push_back(b.size());
            continue;
        }
        if (c == ')') {
            if (open.empty()) return luaL_error(L, "pb.buffer.pack: unbalanced ')' in format");
            std::size_t at = open.back();
            open.pop_back();
            // Inner pairs close first, so outer lengths include inner prefixes. "((s))" with "abc"
            // on an empty buffer writes 03 61 62 63, then puts 04 in front, then 05.
            InsertVarint(b, at, b.size() - at);
            continue;
        }
        // Only a missing argument is caught here; an explicit nil reaches the check of its format
        // and is reported as a wrong type. Spaces and parentheses were handled above because they
        // take no argument.
        if (lua_isnone(L, arg)) return luaL_error(L, "pb.buffer.pack: no value for format '%c'", c);
        switch (c) {
            case 'v':
            case 'I':
            case 'U':
                WireOut::Varint(b, CheckInteger(L, arg, c != 'U', fn));
                break;
            case 'i':
                // Cut to 32 bits, then sign-extended, so -1 takes the ten bytes that a protobuf
                // int32 uses for it.
                WireOut::Varint(b, static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                       static_cast<std::int32_t>(CheckInteger(L, arg, true, fn)))));
                break;
            case 'u':
                WireOut::Varint(b, static_cast<std::uint32_t>(CheckInteger(L, arg, false, fn)));
                break;
            case 'j':
                WireOut::Varint(b,
                                WireOut::ZigZag32(static_cast<std::int32_t>(CheckInteger(L, arg, true, fn))));
                break;
            case 'J':
                WireOut::Varint(b,
                                WireOut::ZigZag64(static_cast<std::int64_t>(CheckInteger(L, arg, true, fn))));
                break;
            case 'b':
                // Takes a boolean or an integer, and writes one byte that is 0 or 1 whatever the
                // size of the integer.
                b.push_back(lua_isboolean(L, arg) ? (lua_toboolean(L, arg) ? 1 : 0)
                                                  : (CheckInteger(L, arg, true, fn) != 0 ? 1 : 0));
                break;
            case 'd':
            case 'x':
            case 'y':
                // Keeps the low 32 bits, so signed and unsigned values share one path: -1 is
                // written as FF FF FF FF.
                WireOut::Fixed32(b, static_cast<std::uint32_t>(CheckInteger(L, arg, c == 'y', fn)));
                break;
            case 'q':
            case 'X':
            case 'Y':
                WireOut::Fixed64(b, CheckInteger(L, arg, c != 'X', fn));
                break;
            case 'f': {
                auto f = static_cast<float>(luaL_checknumber(L, arg));
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                WireOut::Fixed32(b, bits);
                break;
            }
            case 'F': {
                double d = luaL_checknumber(L, arg);
                std::uint64_t bits;
                std::memcpy(&bits, &d, 8);
                WireOut::Fixed64(b, bits);
                break;
            }
            case 's':
            case 'c': {
                std::string_view bytes;
                if (!ToBytes(L, arg, bytes)) ArgError(L, arg, fn, "string");
                // The only difference between the two formats: 's' puts the length in front, 'c'
                // writes the bare bytes.
                if (c == 's') WireOut::Varint(b, bytes.size());
                b.append(bytes);
                break;
            }
            case '#': {
                lua_Number at = luaL_checknumber(L, arg);
                // The offset is 1-based and may be one past the last byte, where the length
                // inserted is 0.
                if (at < 1 || at > static_cast<lua_Number>(b.size()) + 1) {
                    return luaL_error(L, "pb.buffer.pack: offset %f out of the buffer", at);
                }
                auto from = static_cast<std::size_t>(at) - 1;
                InsertVarint(b, from, b.size() - from);
                break;
            }
            default:
                return luaL_error(L, "pb.buffer.pack: invalid format character '%c'", c);
        }
        ++arg;
    }
    // Checked only once the whole format is done, so the bytes written on the way are in the
    // buffer when this error is raised.
    if (!open.empty()) return luaL_error(L, "pb.buffer.pack: unbalanced '(' in format");
    lua_settop(L, 1);
    return 1;
}

// ---- pb.conv --------------------------------------------------------------------------------------

int EncodeInt32(lua_State* L) {
    // Reinterprets the low 32 bits as unsigned: -1 gives 4294967295, which DecodeInt32 turns back
    // into -1. A 32-bit result fits a double exactly, so a plain number is enough.
    lua_pushnumber(L, static_cast<std::uint32_t>(CheckInteger(L, 1, true, "conv.encode_int32")));
    return 1;
}
int DecodeInt32(lua_State* L) {
    lua_pushnumber(L, static_cast<std::int32_t>(CheckInteger(L, 1, false, "conv.decode_int32")));
    return 1;
}
int EncodeUInt32(lua_State* L) {
    // Both uint32 functions just reduce the argument to its low 32 bits, so 4294967296 gives 0.
    lua_pushnumber(L, static_cast<std::uint32_t>(CheckInteger(L, 1, false, "conv.encode_uint32")));
    return 1;
}
int DecodeUInt32(lua_State* L) {
    lua_pushnumber(L, static_cast<std::uint32_t>(CheckInteger(L, 1, false, "conv.decode_uint32")));
    return 1;
}
int EncodeSInt32(lua_State* L) {
    // Maps small magnitudes of either sign to small numbers: 0, -1, 1, -2 become 0, 1, 2, 3.
    lua_pushnumber(
        L, WireOut::ZigZag32(static_cast<std::int32_t>(CheckInteger(L, 1, true, "conv.encode_sint32"))));
    return 1;
}
int DecodeSInt32(lua_State* L) {
    auto u = static_cast<std::uint32_t>(CheckInteger(L, 1, false, "conv.decode_sint32"));
    lua_pushnumber(L, static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1)));
    return 1;
}
int EncodeSInt64(lua_State* L) {
    // The result can use all 64 bits, so it is pushed as a number up to 2^53 and as text beyond.
    PushExactUnsigned(
        L, WireOut::ZigZag64(static_cast<std::int64_t>(CheckInteger(L, 1, true, "conv.encode_sint64"))));
    return 1;
}
int DecodeSInt64(lua_State* L) {
    std::uint64_t v = CheckInteger(L, 1, false, "conv.decode_sint64");
    // Same zigzag inverse as for 32 bits, in 64-bit arithmetic: 3 gives 1 ^ all ones = -2. Large
    // inputs should be passed as text, since a Lua number may already have been rounded.
    PushExact(L, static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1)));
    return 1;
}
int EncodeFloat(lua_State* L) {
    // Rounds to single precision first, then returns the bit pattern as an integer: 1.0 gives
    // 0x3F800000 = 1065353216.
    auto f = static_cast<float>(luaL_checknumber(L, 1));
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    lua_pushnumber(L, bits);
    return 1;
}
int DecodeFloat(lua_State* L) {
    auto bits = static_cast<std::uint32_t>(CheckInteger(L, 1, false, "conv.decode_float"));
    float f;
    std::memcpy(&f, &bits, 4);
    lua_pushnumber(L, f);
    return 1;
}
int EncodeDouble(lua_State* L) {
    double d = luaL_checknumber(L, 1);
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // Bit patterns of ordinary doubles are far above 2^53, so they come out as text: 1.0 is
    // 4607182418800017408. DecodeDouble accepts that text and restores the same bits.
    PushExactUnsigned(L, bits);
    return 1;
}
int DecodeDouble(lua_State* L) {
    std::uint64_t bits = CheckInteger(L, 1, false, "conv.decode_double");
    double d;
    std::memcpy(&d, &bits, 8);
    lua_pushnumber(L, d);
    return 1;
}

// ---- pb.io ----------------------------------------------------------------------------------------

int IoFail(lua_State* L, const std::string& message) {
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    return 2;
}

int IoRead(lua_State* L) {
    std::string bytes;
    if (lua_isnoneornil(L, 1)) {
        char chunk[4096];
        // fread returns 0 both at the end of input and on an error, so ferror afterwards tells the
        // two apart.
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
            bytes.append(chunk, n);
        if (std::ferror(stdin)) return IoFail(L, "cannot read standard input");
    } else {
        std::string path(CheckString(L, 1, "io.read"));
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) return IoFail(L, "cannot open '" + path + "'");
        // Stream buffer iterators copy the bytes unchanged, where formatted input would skip
        // whitespace; binary mode also keeps line endings as they are.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return IoFail(L, "cannot read '" + path + "'");
    }
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int IoWrite(lua_State* L) {
    std::string bytes;
    // Gathers the arguments before writing, so a wrong type raises its error with nothing sent to
    // the output.
    AppendAll(L, bytes, 1, lua_gettop(L), "io.write");
    // Flushing here lets a failure of the underlying write be reported by this call. With no
    // arguments both counts are 0 and the call succeeds.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        return IoFail(L, "cannot write standard output");
    }
    lua_pushboolean(L, 1);
    return 1;
}

int IoDump(lua_State* L) {
    std::string path(CheckString(L, 1, "io.dump"));
    std::string bytes;
    // Done before the file is opened, because opening truncates it: a bad argument then leaves an
    // existing file untouched. With only a path, an empty file is written.
    AppendAll(L, bytes, 2, lua_gettop(L), "io.dump");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return IoFail(L, "cannot open '" + path + "' for writing");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream's buffer, so it has to come before the check or a late write
    // error would be missed.
    out.close();
    if (!out) return IoFail(L, "cannot write '" + path + "'");
    lua_pushboolean(L, 1);
    return 1;
}

// The metatable stays in the registry under `meta`, where the constructors and type checks look it
// up. Its __index table makes s:method() calls work. The three metamethods are plain functions
// without the holder, as they use only their own object.
void OpenClass(lua_State* L, int holder, const char* meta, lua_CFunction gc, const luaL_Reg* methods,
               lua_CFunction len, lua_CFunction tostring) {
    luaL_newmetatable(L, meta);
    lua_pushcfunction(L, gc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, len);
    lua_setfield(L, -2, "__len");
    lua_pushcfunction(L, tostring);
    lua_setfield(L, -2, "__tostring");
    lua_newtable(L);
    Register(L, holder, methods);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

// Makes module `name` (functions with the holder as upvalue): pb[name] and package.loaded["pb.name"].
void Submodule(lua_State* L, int pb, int holder, const char* name, const luaL_Reg* functions) {
    lua_newtable(L);
    Register(L, holder, functions);
    lua_pushvalue(L, -1);
    lua_setfield(L, pb, name);
    // Entering the table in package.loaded lets require("pb.slice") find it without searching for
    // a file. If that table does not exist, the module is reachable through pb alone.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, (std::string("pb.") + name).c_str());
    }
    // Removes the looked-up value and the module table, so the stack is as it was on entry.
    lua_pop(L, 2);
}

// Reached through a slice, so `new` is not among them.
const luaL_Reg kSliceMethods[] = {
    {"delete", LuaStack::Checked<SliceDelete>},
    {"result", LuaStack::Checked<SliceResult>},
    {"reset", LuaStack::Checked<SliceReset>},
    {"level", LuaStack::Checked<SliceLevel>},
    {"enter", LuaStack::Checked<SliceEnter>},
    {"leave", LuaStack::Checked<SliceLeave>},
    {"unpack", LuaStack::Checked<SliceUnpack>},
    {"len", LuaStack::Checked<SliceLen>},
    {nullptr, nullptr},
};
const luaL_Reg kSliceFunctions[] = {
    {"new", LuaStack::Checked<SliceNew>},
    {"delete", LuaStack::Checked<SliceDelete>},
    {"result", LuaStack::Checked<SliceResult>},
    {"reset", LuaStack::Checked<SliceReset>},
    {"level", LuaStack::Checked<SliceLevel>},
    {"enter", LuaStack::Checked<SliceEnter>},
    {"leave", LuaStack::Checked<SliceLeave>},
    {"unpack", LuaStack::Checked<SliceUnpack>},
    {"tohex", LuaStack::Checked<ToHex>},
    {"fromhex", LuaStack::Checked<FromHex>},
    {nullptr, nullptr},
};
const luaL_Reg kBufferMethods[] = {
    {"delete", LuaStack::Checked<BufferDelete>},
    {"reset", LuaStack::Checked<BufferReset>},
    {"result", LuaStack::Checked<BufferResult>},
    {"tohex", LuaStack::Checked<BufferToHex>},
    {"pack", LuaStack::Checked<BufferPack>},
    {"len", LuaStack::Checked<BufferLen>},
    {nullptr, nullptr},
};
const luaL_Reg kBufferFunctions[] = {
    {"new", LuaStack::Checked<BufferNew>},     {"delete", LuaStack::Checked<BufferDelete>},
    {"reset", LuaStack::Checked<BufferReset>}, {"result", LuaStack::Checked<BufferResult>},
    {"tohex", LuaStack::Checked<BufferToHex>}, {"pack", LuaStack::Checked<BufferPack>},
    {"fromhex", LuaStack::Checked<FromHex>},   {nullptr, nullptr},
};
// Encoding and decoding here only convert between a value and its integer form; no bytes are
// written.
const luaL_Reg kConvFunctions[] = {
    {"encode_int32", LuaStack::Checked<EncodeInt32>},
    {"decode_int32", LuaStack::Checked<DecodeInt32>},
    {"encode_uint32", LuaStack::Checked<EncodeUInt32>},
    {"decode_uint32", LuaStack::Checked<DecodeUInt32>},
    {"encode_sint32", LuaStack::Checked<EncodeSInt32>},
    {"decode_sint32", LuaStack::Checked<DecodeSInt32>},
    {"encode_sint64", LuaStack::Checked<EncodeSInt64>},
    {"decode_sint64", LuaStack::Checked<DecodeSInt64>},
    {"encode_float", LuaStack::Checked<EncodeFloat>},
    {"decode_float", LuaStack::Checked<DecodeFloat>},
    {"encode_double", LuaStack::Checked<EncodeDouble>},
    {"decode_double", LuaStack::Checked<DecodeDouble>},
    {nullptr, nullptr},
};
const luaL_Reg kIoFunctions[] = {
    {"read", LuaStack::Checked<IoRead>},
    {"write", LuaStack::Checked<IoWrite>},
    {"dump", LuaStack::Checked<IoDump>},
    {nullptr, nullptr},
};

}  // namespace

// The view borrows from the Lua value, so it is valid only while that value is alive and
// unchanged. A slice contributes its unread part, a buffer its whole content. Returns false,
// leaving `bytes` alone, for other types, numbers included; the caller raises the error.
bool ToBytes(lua_State* L, int arg, std::string_view& bytes) {
    if (lua_type(L, arg) == LUA_TSTRING) {
        std::size_t n;
        const char* s = lua_tolstring(L, arg, &n);
        bytes = {s, n};
        return true;
    }
    if (auto* s = static_cast<Slice*>(luaL_testudata(L, arg, kSliceMeta))) {
        bytes = std::string_view(s->data).substr(s->view.pos, s->view.end - s->view.pos);
        return true;
    }
    if (auto* b = static_cast<std::string*>(luaL_testudata(L, arg, kBufferMeta))) {
        bytes = *b;
        return true;
    }
    return false;
}

void PushHex(lua_State* L, std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Each byte takes two digits and all but the first a space, so three characters per byte are
    // enough.
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(' ');
        // The unsigned conversion matters: where char is signed, bytes from 80 up would be
        // negative and index outside the digit table.
        auto c = static_cast<unsigned char>(bytes[i]);
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    lua_pushlstring(L, out.data(), out.size());
}

// pb.tohex(data[, i[, j]]) -> "0A 03 61 62 63"
int ToHex(lua_State* L) {
    std::string_view bytes;
    if (!ToBytes(L, 1, bytes)) ArgError(L, 1, "tohex", "string");
    std::size_t from, to;
    Range(L, 2, bytes.size(), from, to);
    PushHex(L, bytes.substr(from, to - from));
    return 1;
}

// pb.fromhex(text) -> bytes; spaces and line breaks between the digits are ignored.
int FromHex(lua_State* L) {
    std::string_view text = CheckString(L, 1, "fromhex");
    std::string out;
    // The first digit of an unfinished byte, or -1 when none is waiting.
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        } else {
            return luaL_error(L, "pb.fromhex: invalid hex digit '%c'", c);
        }
        if (high < 0) {
            high = v;
        } else {
            // Whitespace leaves `high` alone, so even a split pair joins: "4 1" gives 4 * 16 + 1 =
            // 65, the letter A.
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    // A digit still waiting means the last byte is incomplete, so nothing is returned.
    if (high >= 0) return luaL_error(L, "pb.fromhex: odd number of hex digits");
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// `pb` and `holder` must be absolute stack indices, since tables are pushed before they are used.
// Both metatables are registered before the modules whose `new` functions look them up.
void OpenSubmodules(lua_State* L, int pb, int holder) {
    OpenClass(L, holder, kSliceMeta, LuaStack::Checked<SliceGc>, kSliceMethods, LuaStack::Checked<SliceLen>,
              LuaStack::Checked<SliceToString>);
    OpenClass(L, holder, kBufferMeta, LuaStack::Checked<BufferGc>, kBufferMethods,
              LuaStack::Checked<BufferLen>, LuaStack::Checked<BufferToString>);
    Submodule(L, pb, holder, "slice", kSliceFunctions);
    Submodule(L, pb, holder, "buffer", kBufferFunctions);
    Submodule(L, pb, holder, "conv", kConvFunctions);
    Submodule(L, pb, holder, "io", kIoFunctions);
}

}  // namespace LuaPb
