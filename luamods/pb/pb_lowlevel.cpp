// What the wire-level submodules share, and two of them: pb.conv (integer and float conversions) and
// pb.io (binary files and standard streams); pb.tohex / pb.fromhex. pb.slice and pb.buffer have
// files of their own.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "luastack/stack_check.hpp"
#include "pb/pb_integers.hpp"
#include "pb/pb_lowlevel.hpp"
#include "pb/pb_state.hpp"
#include "pb/pb_wire.hpp"

namespace LuaPb {

// string.sub-style range [i, j] (1-based, inclusive, negative from the end) over `len` bytes, as a
// 0-based [from, to) pair.
void Range(lua_State* L, int arg, std::size_t len, std::size_t& from, std::size_t& to) {
    auto n = static_cast<lua_Number>(len);
    lua_Number i = luaL_optnumber(L, arg, 1), j = luaL_optnumber(L, arg + 1, -1);
    // Negative positions count from the end: over 5 bytes, -3 and -1 become 3 and 5, which gives
    // [2, 5). A start before the first byte is moved to 1.
    if (i < 0) i = std::max<lua_Number>(n + i + 1, 1);
    if (i < 1) i = 1;
    if (j < 0) j = n + j + 1;
    if (j > n) j = n;
    // Covers empty data too, where j ends up as 0 while i is at least 1, and a start beyond the
    // end. Callers then get a valid empty range at 0.
    if (i > j) {
        from = to = 0;
        return;
    }
    // Only the start moves down by one: the inclusive 1-based end equals the exclusive 0-based
    // one, so 2 and 4 give [1, 4).
    from = static_cast<std::size_t>(i) - 1;
    to = static_cast<std::size_t>(j);
}

namespace {

// A pb.conv argument: a number or an integer text, as the bits of a 64-bit integer.
std::uint64_t ConvInteger(lua_State* L, int arg) {
    std::uint64_t bits = 0;
    // Read as signed, so the number 2^63 becomes INT64_MAX; a text of the same value keeps its
    // exact bits. luaL_error does not return, so the final return is reached with bits that were
    // read successfully.
    switch (ReadInteger(L, arg, true, bits)) {
        case IntegerRead::Ok:
            break;
        case IntegerRead::NotNumber:
            luaL_error(L, "pb.conv: number/string expected, got %s", luaL_typename(L, arg));
            break;
        case IntegerRead::BadText:
            luaL_error(L, "pb.conv: integer format error: '%s'", lua_tostring(L, arg));
            break;
        case IntegerRead::NoInteger:
            luaL_error(L, "pb.conv: number has no integer representation");
            break;
    }
    return bits;
}

// A 64-bit result in the current mode; in number mode one a double cannot hold exactly comes as a
// "#" text, so that the conversion back gives the same bits.
void PushExact(lua_State* L, std::uint64_t bits, bool isSigned) {
    Int64Mode mode = Reg(L).options.int64;
    constexpr std::uint64_t limit = std::uint64_t{1} << 53;
    auto v = static_cast<std::int64_t>(bits);
    // The string modes need no check, as they already use text beyond 32 bits. In number mode 2^53
    // + 1 comes out as "#9007199254740993", because a double would round it to 2^53.
    if (mode == Int64Mode::Number) {
        bool exact = isSigned
                         ? (v >= -static_cast<std::int64_t>(limit) && v <= static_cast<std::int64_t>(limit))
                         : bits <= limit;
        if (!exact) mode = Int64Mode::String;
    }
    if (isSigned) {
        PushInt64(L, v, mode);
    } else {
        PushUInt64(L, bits, mode);
    }
}

// ---- pb.conv --------------------------------------------------------------------------------------

// The 32-bit conversions keep the low 32 bits of what they are given.
int EncodeInt32(lua_State* L) {
    auto v = static_cast<std::int32_t>(ConvInteger(L, 1));
    // The sign is extended to 64 bits, as protobuf writes a negative int32. 4294967295 becomes -1
    // in number mode and "#18446744073709551615" in decimal string mode.
    PushBits(L, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)), Reg(L).options.int64);
    return 1;
}
int DecodeInt32(lua_State* L) {
    lua_pushnumber(L, static_cast<std::int32_t>(ConvInteger(L, 1)));
    return 1;
}
int EncodeUInt32(lua_State* L) {
    lua_pushnumber(L, static_cast<std::uint32_t>(ConvInteger(L, 1)));
    return 1;
}
int DecodeUInt32(lua_State* L) {
    lua_pushnumber(L, static_cast<std::uint32_t>(ConvInteger(L, 1)));
    return 1;
}
int EncodeSInt32(lua_State* L) {
    lua_pushnumber(L, WireOut::ZigZag32(static_cast<std::int32_t>(ConvInteger(L, 1))));
    return 1;
}
int DecodeSInt32(lua_State* L) {
    auto u = static_cast<std::uint32_t>(ConvInteger(L, 1));
    // Undoes zigzag without a branch: the low bit becomes a mask of all zeros or all ones. For 3,
    // 1 xor 0xFFFFFFFF is 0xFFFFFFFE, which is -2.
    lua_pushnumber(L, static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1)));
    return 1;
}
int EncodeSInt64(lua_State* L) {
    // Zigzag results use all 64 bits, so they are pushed as unsigned; decoding pushes its result
    // as signed.
    PushExact(L, WireOut::ZigZag64(static_cast<std::int64_t>(ConvInteger(L, 1))), false);
    return 1;
}
int DecodeSInt64(lua_State* L) {
    std::uint64_t v = ConvInteger(L, 1);
    PushExact(L, (v >> 1) ^ (~(v & 1) + 1), true);
    return 1;
}
int EncodeFloat(lua_State* L) {
    auto f = static_cast<float>(luaL_checknumber(L, 1));
    std::uint32_t bits;
    // Copies the bit pattern instead of converting the value: 1.0 gives 1065353216. Any 32-bit
    // pattern fits a Lua number exactly.
    std::memcpy(&bits, &f, 4);
    lua_pushnumber(L, bits);
    return 1;
}
int DecodeFloat(lua_State* L) {
    auto bits = static_cast<std::uint32_t>(ConvInteger(L, 1));
    float f;
    std::memcpy(&f, &bits, 4);
    lua_pushnumber(L, f);
    return 1;
}
int EncodeDouble(lua_State* L) {
    double d = luaL_checknumber(L, 1);
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // Most patterns lie beyond 2^53, so even in number mode 1.0 comes out as the text
    // "#4607182418800017408".
    PushExact(L, bits, false);
    return 1;
}
int DecodeDouble(lua_State* L) {
    // Pass the pattern as text when it is large. The pattern of -0.0 is 2^63, which as a plain
    // number would be read as INT64_MAX.
    std::uint64_t bits = ConvInteger(L, 1);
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
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
            bytes.append(chunk, n);
        // fread returns 0 both at the end of input and on an error, so the loop's end alone does
        // not tell them apart.
        if (std::ferror(stdin)) return IoFail(L, "cannot read standard input");
    } else {
        std::string path(CheckString(L, 1, "io.read"));
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) return IoFail(L, "cannot open '" + path + "'");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return IoFail(L, "cannot read '" + path + "'");
    }
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int IoWrite(lua_State* L) {
    std::string bytes;
    // Everything is joined before the first write, so a bad argument raises its error with nothing
    // written.
    AppendAll(L, bytes, 1, lua_gettop(L), "io.write");
    // The flush makes a failure of buffered output show up here, before true is returned.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        return IoFail(L, "cannot write standard output");
    }
    lua_pushboolean(L, 1);
    return 1;
}

int IoDump(lua_State* L) {
    std::string path(CheckString(L, 1, "io.dump"));
    std::string bytes;
    // The arguments are collected before the file is opened, since opening truncates it. A bad
    // argument therefore leaves an existing file as it was.
    AppendAll(L, bytes, 2, lua_gettop(L), "io.dump");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return IoFail(L, "cannot open '" + path + "' for writing");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so it has to come before the check of the
    // stream's state.
    out.close();
    if (!out) return IoFail(L, "cannot write '" + path + "'");
    lua_pushboolean(L, 1);
    return 1;
}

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

// The holder must be given as an absolute index, because the pushes below would shift a relative
// one. Each closure gets it as upvalue 1, where Holder() and Reg() look for it; the list ends at a
// null name.
void Register(lua_State* L, int holder, const luaL_Reg* functions) {
    for (; functions->name; ++functions) {
        lua_pushvalue(L, holder);
        lua_pushcclosure(L, functions->func, 1);
        lua_setfield(L, -2, functions->name);
    }
}

void OpenClass(lua_State* L, int holder, const char* meta, lua_CFunction gc, const luaL_Reg* methods,
               lua_CFunction len, lua_CFunction tostring) {
    luaL_newmetatable(L, meta);
    // The three metamethods are plain C functions without the holder, so they must not call
    // Holder() or Reg(). The methods in __index do have it.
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

void Submodule(lua_State* L, int pb, int holder, const char* name, const luaL_Reg* functions,
               lua_CFunction call) {
    lua_newtable(L);
    Register(L, holder, functions);
    if (call) {
        // Lua passes the called table itself as argument 1, so the arguments of `call` start at 2.
        lua_createtable(L, 0, 1);
        lua_pushvalue(L, holder);
        lua_pushcclosure(L, call, 1);
        lua_setfield(L, -2, "__call");
        lua_setmetatable(L, -2);
    }
    // lua_setfield pops its value, and the module table is needed once more for package.loaded.
    lua_pushvalue(L, -1);
    lua_setfield(L, pb, name);
    // "_LOADED" is the registry key of package.loaded in Lua 5.1. The entry lets require "pb.conv"
    // find the module; without that table, pb[name] still works.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, (std::string("pb.") + name).c_str());
    }
    lua_pop(L, 2);
}

// Arguments are appended one by one, so those before a bad one are already in `b` when the error
// is raised.
void AppendAll(lua_State* L, std::string& b, int first, int top, const char* function) {
    for (int arg = first; arg <= top; ++arg) {
        std::string_view bytes;
        if (!ToBytes(L, arg, bytes)) ArgError(L, arg, function, "string");
        b.append(bytes);
    }
}

// The view borrows the memory of the Lua value: it holds while that value is alive and, for a
// slice or buffer, unchanged. Numbers are refused, although Lua would convert them to strings. On
// false, `bytes` is left as it was.
bool ToBytes(lua_State* L, int arg, std::string_view& bytes) {
    if (lua_type(L, arg) == LUA_TSTRING) {
        std::size_t n;
        const char* s = lua_tolstring(L, arg, &n);
        bytes = {s, n};
        return true;
    }
    if (auto* s = static_cast<Slice*>(luaL_testudata(L, arg, kSliceMeta))) {
        // Gives the part from pos to end, not all of the data: "abcdef" with pos 2 and end 5 gives
        // "cde".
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
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(' ');
        // Where char is signed, a byte from 0x80 up would otherwise be negative and index outside
        // the digits.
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
    // Without arguments 2 and 3 the range defaults to 1 and -1, the whole data.
    Range(L, 2, bytes.size(), from, to);
    PushHex(L, bytes.substr(from, to - from));
    return 1;
}

// pb.fromhex(text) -> bytes; spaces and line breaks between the digits are ignored.
int FromHex(lua_State* L) {
    std::string_view text = CheckString(L, 1, "fromhex");
    std::string out;
    // Holds the first digit of a byte until its second one comes; -1 means none is waiting.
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
            // The waiting digit is kept across spaces, so "0 A" still gives the single byte 0x0A.
            continue;
        } else {
            return luaL_error(L, "pb.fromhex: invalid hex digit '%c'", c);
        }
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) return luaL_error(L, "pb.fromhex: odd number of hex digits");
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Both indices must be absolute, as they are used again for each submodule. Submodule() leaves the
// stack height as it found it.
void OpenSubmodules(lua_State* L, int pb, int holder) {
    OpenSlice(L, pb, holder);
    OpenBuffer(L, pb, holder);
    Submodule(L, pb, holder, "conv", kConvFunctions);
    Submodule(L, pb, holder, "io", kIoFunctions);
    OpenUnsafe(L, pb, holder);
}

}  // namespace LuaPb
