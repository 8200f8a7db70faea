// pb.unsafe: the common module's functions that take a pointer and a length instead of a string.
// Reading memory at an address a script hands over is not something a game's scripts may do here:
// a pointer is a "pb.Pointer" userdata made by unsafe.touserdata, which keeps its string alive and
// knows its size, and every length is checked against it.
#include <string>

#include "luastack/stack_check.hpp"
#include "pb/pb_lowlevel.hpp"
#include "pb/pb_state.hpp"

namespace LuaPb {

namespace {

const char* const kPointerMeta = "pb.Pointer";

struct Pointer {
    const char* data = nullptr;  // into the string kept in the userdata's environment; null for none
    std::size_t size = 0;
};

// unsafe.touserdata(string[, offset]) -> pointer, bytes from there to the end. For anything but a
// string the pointer is a null one, which the other functions refuse.
int ToUserdata(lua_State* L) {
    lua_settop(L, 2);
    lua_Number offset = luaL_optnumber(L, 2, 0);
    auto* p = static_cast<Pointer*>(lua_newuserdata(L, sizeof(Pointer)));
    *p = Pointer{};
    luaL_getmetatable(L, kPointerMeta);
    lua_setmetatable(L, -2);
    if (lua_type(L, 1) == LUA_TSTRING) {
        std::size_t n;
        const char* s = lua_tolstring(L, 1, &n);
        if (!(offset >= 0 && offset <= static_cast<lua_Number>(n))) {
            return luaL_error(L, "bad argument #2 to 'pb.unsafe.touserdata' (offset %s outside the %d bytes)",
                              lua_tostring(L, 2), static_cast<int>(n));
        }
        p->data = s + static_cast<std::size_t>(offset);
        p->size = n - static_cast<std::size_t>(offset);
        lua_createtable(L, 1, 0);
        lua_pushvalue(L, 1);
        lua_rawseti(L, -2, 1);
        lua_setfenv(L, -2);
    }
    lua_pushnumber(L, static_cast<lua_Number>(p->size));
    return 2;
}

// The bytes of the pointer at `arg` and the length at `arg + 1`.
std::string_view CheckPointer(lua_State* L, int arg) {
    auto* p = static_cast<Pointer*>(luaL_testudata(L, arg, kPointerMeta));
    if (!p || !p->data) {
        luaL_error(L, "bad argument #%d to 'pb.unsafe' (userdata expected, got %s%s)", arg,
                   luaL_typename(L, arg),
                   p ? ", a null pointer"
                   : lua_type(L, arg) == LUA_TUSERDATA || lua_type(L, arg) == LUA_TLIGHTUSERDATA
                       ? ", not one made by unsafe.touserdata"
                       : "");
    }
    lua_Number len = luaL_checknumber(L, arg + 1);
    if (len < 0 || len > static_cast<lua_Number>(p->size)) {
        luaL_error(L, "bad argument #%d to 'pb.unsafe' (length %f beyond the %d bytes of the pointer)",
                   arg + 1, len, static_cast<int>(p->size));
    }
    return {p->data, static_cast<std::size_t>(len)};
}

// unsafe.load(pointer, len): as pb.load.
int UnsafeLoad(lua_State* L) {
    return LoadData(L, CheckPointer(L, 1));
}

// unsafe.decode(type, pointer, len): as pb.decode.
int UnsafeDecode(lua_State* L) {
    std::string_view bytes = CheckPointer(L, 2);
    return DecodeData(L, 1, bytes);
}

// unsafe.slice(pointer, len): a pb.Slice of the bytes.
int UnsafeSlice(lua_State* L) {
    PushSlice(L, CheckPointer(L, 1));
    return 1;
}

// unsafe.use("global" | "local"): states are always per Lua state here; both are accepted.
int UnsafeUse(lua_State* L) {
    std::string_view how = CheckString(L, 1, "unsafe.use");
    if (how != "global" && how != "local") {
        return luaL_error(L, "pb.unsafe.use: \"global\" or \"local\" expected, got '%s'",
                          std::string(how).c_str());
    }
    lua_pushboolean(L, 1);
    return 1;
}

const luaL_Reg kUnsafeFunctions[] = {
    {"touserdata", LuaStack::Checked<ToUserdata>}, {"load", LuaStack::Checked<UnsafeLoad>},
    {"decode", LuaStack::Checked<UnsafeDecode>},   {"slice", LuaStack::Checked<UnsafeSlice>},
    {"use", LuaStack::Checked<UnsafeUse>},         {nullptr, nullptr},
};

}  // namespace

void OpenUnsafe(lua_State* L, int pb, int holder) {
    luaL_newmetatable(L, kPointerMeta);
    lua_pushliteral(L, "pb.Pointer");
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
    Submodule(L, pb, holder, "unsafe", kUnsafeFunctions);
}

}  // namespace LuaPb
