// pb.slice: reading wire-format bytes value by value, with a stack of nested views.
#include <cstring>
#include <new>
#include <string>

#include "luastack/stack_check.hpp"
#include "pb/pb_integers.hpp"
#include "pb/pb_lowlevel.hpp"
#include "pb/pb_state.hpp"
#include "pb/pb_wire.hpp"

namespace LuaPb {

namespace {

Slice& CheckSlice(lua_State* L, int arg = 1) {
    return *static_cast<Slice*>(luaL_checkudata(L, arg, kSliceMeta));
}

void ResetSlice(lua_State* L, Slice& s, int arg) {
    s.saved.clear();
    s.data.clear();
    std::string_view bytes;
    if (!lua_isnoneornil(L, arg)) {
        if (!ToBytes(L, arg, bytes)) ArgError(L, arg, "slice.reset", "string/buffer/slice");
    }
    std::size_t from, to;
    Range(L, arg + 1, bytes.size(), from, to);
    s.data.assign(bytes.substr(from, to - from));
    s.view = {0, 0, s.data.size()};
}

int SliceGc(lua_State* L) {
    static_cast<Slice*>(lua_touserdata(L, 1))->~Slice();
    return 0;
}

Slice& NewSlice(lua_State* L) {
    auto* s = new (lua_newuserdata(L, sizeof(Slice))) Slice();
    luaL_getmetatable(L, kSliceMeta);
    lua_setmetatable(L, -2);
    return *s;
}

int SliceNew(lua_State* L) {
    lua_settop(L, 3);
    ResetSlice(L, NewSlice(L), 1);
    return 1;
}

// pb.slice(...) calls pb.slice.new(...): the module table comes first.
int SliceCall(lua_State* L) {
    lua_remove(L, 1);
    return SliceNew(L);
}

int SliceDelete(lua_State* L) {
    Slice& s = CheckSlice(L);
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
    lua_pushnumber(L, static_cast<lua_Number>(s.view.end - s.view.pos));
    return 1;
}

int SliceResult(lua_State* L) {
    Slice& s = CheckSlice(L);
    std::size_t from, to;
    Range(L, 2, s.view.end - s.view.pos, from, to);
    lua_pushlstring(L, s.data.data() + s.view.pos + from, to - from);
    return 1;
}

int SliceReset(lua_State* L) {
    Slice& s = CheckSlice(L);
    lua_settop(L, 4);
    ResetSlice(L, s, 2);
    lua_settop(L, 1);
    return 1;
}

// s:level() -> how many views deep; s:level(n) -> position, start and end of the n-th (1-based
// offsets into the data, end inclusive); nothing for a level that is not there.
int SliceLevel(lua_State* L) {
    Slice& s = CheckSlice(L);
    auto depth = static_cast<lua_Number>(s.saved.size() + 1);
    if (lua_isnoneornil(L, 2)) {
        lua_pushnumber(L, depth);
        return 1;
    }
    lua_Number n = luaL_checknumber(L, 2);
    if (n < 0) n = depth + n + 1;
    if (n < 1 || n > depth) return 0;
    const View& v = n == depth ? s.view : s.saved[static_cast<std::size_t>(n) - 1];
    lua_pushnumber(L, static_cast<lua_Number>(v.pos + 1));
    lua_pushnumber(L, static_cast<lua_Number>(v.start + 1));
    lua_pushnumber(L, static_cast<lua_Number>(v.end));
    return 3;
}

bool ReadVarint(const char* data, std::size_t end, std::size_t& pos, std::uint64_t& v) {
    v = 0;
    std::size_t p = pos;
    for (int shift = 0; shift < 70 && p < end; shift += 7) {
        auto b = static_cast<std::uint8_t>(data[p++]);
        v |= std::uint64_t{b & 0x7fu} << shift;
        if (b < 0x80) {
            pos = p;
            return true;
        }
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
        if (!ReadVarint(s.data.data(), s.view.end, pos, len) || len > s.view.end - pos) {
            return luaL_error(L, "pb.slice.enter: bytes wireformat expected at offset %d",
                              static_cast<int>(s.view.pos - s.view.start + 1));
        }
        inner = {pos, pos, pos + static_cast<std::size_t>(len)};
        s.view.pos = inner.end;
    } else {
        std::size_t from, to;
        Range(L, 2, s.view.end - s.view.start, from, to);
        inner = {s.view.start + from, s.view.start + from, s.view.start + to};
    }
    s.saved.push_back(s.view);
    s.view = inner;
    lua_settop(L, 1);
    return 1;
}

// s:leave([n]) -> self, the level left at. Leaving more levels than there are is an error; the
// first level stays.
int SliceLeave(lua_State* L) {
    Slice& s = CheckSlice(L);
    lua_Number n = luaL_optnumber(L, 2, 1);
    auto level = static_cast<lua_Number>(s.saved.size() + 1);
    if (n > level) {
        return luaL_error(L, "pb.slice.leave: level (%d) exceed max level %d", static_cast<int>(n),
                          static_cast<int>(level));
    }
    for (; n >= 1 && !s.saved.empty(); --n) {
        s.view = s.saved.back();
        s.saved.pop_back();
    }
    lua_settop(L, 1);
    lua_pushnumber(L, static_cast<lua_Number>(s.saved.size() + 1));
    return 2;
}

template <class T>
bool ReadFixed(const char* data, std::size_t end, std::size_t& pos, T& v) {
    if (end - pos < sizeof(T)) return false;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= std::uint64_t{static_cast<std::uint8_t>(data[pos + i])} << (8 * i);
    v = static_cast<T>(bits);
    pos += sizeof(T);
    return true;
}

// What a format character reads, for its error text.
const char* ValueName(char c) {
    switch (c) {
        case 'd':
        case 'x':
        case 'y':
        case 'f':
            return "fixed32 value";
        case 'q':
        case 'X':
        case 'Y':
        case 'F':
            return "fixed64 value";
        case 's':
        case 't':
        case 'S':
            return "bytes value";
        case 'c':
            return "sub string";
        default:
            return "varint value";
    }
}

// Reads one value per format character from `data` in `view`. At the end of the view a value
// reads as nil and reading stops; a value cut short is an error.
int Unpack(lua_State* L, const char* data, View& view, std::string_view fmt, int arg) {
    Int64Mode mode = Reg(L).options.int64;
    int results = 0;
    for (char c : fmt) {
        luaL_checkstack(L, 2, "too many results");
        std::size_t pos = view.pos;
        std::uint64_t v = 0;
        bool ok = true;
        switch (c) {
            case ' ':
                continue;
            case '@':
                lua_pushnumber(L, static_cast<lua_Number>(view.pos - view.start + 1));
                ++results;
                continue;
            case '*':
            case '+': {
                lua_Number n = luaL_checknumber(L, arg++);
                lua_Number base =
                    c == '*' ? static_cast<lua_Number>(view.start) - 1 : static_cast<lua_Number>(view.pos);
                lua_Number target = base + n;
                if (target < static_cast<lua_Number>(view.start))
                    target = static_cast<lua_Number>(view.start);
                if (target > static_cast<lua_Number>(view.end)) target = static_cast<lua_Number>(view.end);
                view.pos = static_cast<std::size_t>(target);
                continue;
            }
            case 'v':
            case 'I':
            case 'U':
            case 'b':
            case 'i':
            case 'u':
            case 'j':
            case 'J':
            case 'd':
            case 'x':
            case 'y':
            case 'f':
            case 'q':
            case 'X':
            case 'Y':
            case 'F':
            case 's':
            case 't':
            case 'S':
            case 'c':
                break;
            default:
                return luaL_error(L, "pb.slice.unpack: invalid formater: '%c'", c);
        }
        lua_Number count = c == 'c' ? luaL_checknumber(L, arg++) : 0;
        if (pos >= view.end && !(c == 'c' && count == 0)) {
            lua_pushnil(L);
            return results + 1;
        }
        switch (c) {
            case 'v':
                ok = ReadVarint(data, view.end, pos, v);
                if (ok) PushBits(L, v, mode);
                break;
            case 'I':
                ok = ReadVarint(data, view.end, pos, v);
                if (ok) PushInt64(L, static_cast<std::int64_t>(v), mode);
                break;
            case 'U':
                ok = ReadVarint(data, view.end, pos, v);
                if (ok) PushUInt64(L, v, mode);
                break;
            case 'b':
                ok = ReadVarint(data, view.end, pos, v);
                if (ok) lua_pushboolean(L, v != 0);
                break;
            case 'i':
                ok = ReadVarint(data, view.end, pos, v);
                if (ok) lua_pushnumber(L, static_cast<std::int32_t>(v));
                break;
            case 'u':
                ok = ReadVarint(data, view.end, pos, v);
                if (ok) lua_pushnumber(L, static_cast<std::uint32_t>(v));
                break;
            case 'j':
                ok = ReadVarint(data, view.end, pos, v);
                if (ok) {
                    auto u = static_cast<std::uint32_t>(v);
                    lua_pushnumber(L, static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1)));
                }
                break;
            case 'J':
                ok = ReadVarint(data, view.end, pos, v);
                if (ok) PushInt64(L, static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1)), mode);
                break;
            case 'd':
            case 'x': {
                std::uint32_t x = 0;
                ok = ReadFixed(data, view.end, pos, x);
                if (ok) lua_pushnumber(L, x);
                break;
            }
            case 'y': {
                std::int32_t x = 0;
                ok = ReadFixed(data, view.end, pos, x);
                if (ok) lua_pushnumber(L, x);
                break;
            }
            case 'f': {
                std::uint32_t x = 0;
                ok = ReadFixed(data, view.end, pos, x);
                float f;
                std::memcpy(&f, &x, 4);
                if (ok) lua_pushnumber(L, f);
                break;
            }
            case 'q': {
                std::uint64_t x = 0;
                ok = ReadFixed(data, view.end, pos, x);
                if (ok) PushBits(L, x, mode);
                break;
            }
            case 'Y': {
                std::int64_t x = 0;
                ok = ReadFixed(data, view.end, pos, x);
                if (ok) PushInt64(L, x, mode);
                break;
            }
            case 'X': {
                std::uint64_t x = 0;
                ok = ReadFixed(data, view.end, pos, x);
                if (ok) PushUInt64(L, x, mode);
                break;
            }
            case 'F': {
                std::uint64_t x = 0;
                ok = ReadFixed(data, view.end, pos, x);
                double d;
                std::memcpy(&d, &x, 8);
                if (ok) lua_pushnumber(L, d);
                break;
            }
            case 's':
            case 't':
            case 'S':
                ok = ReadVarint(data, view.end, pos, v) && v <= view.end - pos;
                if (ok) {
                    lua_pushlstring(L, data + pos, static_cast<std::size_t>(v));
                    pos += static_cast<std::size_t>(v);
                }
                break;
            case 'c':
                ok = count >= 0 && count <= static_cast<lua_Number>(view.end - pos);
                if (ok) {
                    lua_pushlstring(L, data + pos, static_cast<std::size_t>(count));
                    pos += static_cast<std::size_t>(count);
                }
                break;
            default:
                break;
        }
        if (!ok) {
            return luaL_error(L, "pb.slice.unpack: invalid %s at offset %d", ValueName(c),
                              static_cast<int>(view.pos - view.start + 1));
        }
        view.pos = pos;
        ++results;
    }
    return results;
}

// s:unpack(fmt, ...), or pb.slice.unpack(data, fmt, ...) with a string or buffer as data.
int SliceUnpack(lua_State* L) {
    std::string_view fmt = CheckString(L, 2, "slice.unpack");
    if (auto* s = static_cast<Slice*>(luaL_testudata(L, 1, kSliceMeta))) {
        return Unpack(L, s->data.data(), s->view, fmt, 3);
    }
    std::string_view bytes;
    if (!ToBytes(L, 1, bytes)) ArgError(L, 1, "slice.unpack", "string/buffer/slice");
    View view{0, 0, bytes.size()};
    return Unpack(L, bytes.data(), view, fmt, 3);
}

const luaL_Reg kSliceMethods[] = {
    {"delete", LuaStack::Checked<SliceDelete>}, {"result", LuaStack::Checked<SliceResult>},
    {"reset", LuaStack::Checked<SliceReset>},   {"level", LuaStack::Checked<SliceLevel>},
    {"enter", LuaStack::Checked<SliceEnter>},   {"leave", LuaStack::Checked<SliceLeave>},
    {"unpack", LuaStack::Checked<SliceUnpack>}, {"len", LuaStack::Checked<SliceLen>},
    {"tohex", LuaStack::Checked<ToHex>},        {nullptr, nullptr},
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

}  // namespace

void PushSlice(lua_State* L, std::string_view bytes) {
    Slice& s = NewSlice(L);
    s.data.assign(bytes);
    s.view = {0, 0, s.data.size()};
}

void OpenSlice(lua_State* L, int pb, int holder) {
    OpenClass(L, holder, kSliceMeta, LuaStack::Checked<SliceGc>, kSliceMethods, LuaStack::Checked<SliceLen>,
              LuaStack::Checked<SliceToString>);
    Submodule(L, pb, holder, "slice", kSliceFunctions, LuaStack::Checked<SliceCall>);
}

}  // namespace LuaPb
