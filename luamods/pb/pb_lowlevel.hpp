#pragma once

#include <lua.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the wire-level submodules (pb.slice, pb.buffer, pb.conv, pb.io, pb.unsafe) share.
namespace LuaPb {

inline constexpr const char* kSliceMeta = "pb.Slice";
inline constexpr const char* kBufferMeta = "pb.Buffer";

// Offsets into Slice::data, 0-based, `end` exclusive.
struct View {
    std::size_t pos = 0, start = 0, end = 0;
};

struct Slice {
    std::string data;
    View view;
    std::vector<View> saved;  // the views enter() left, innermost last
};

// string.sub-style range [i, j] (1-based, inclusive, negative from the end) of the arguments at
// `arg` and `arg + 1` over `len` bytes, as a 0-based [from, to) pair.
void Range(lua_State* L, int arg, std::size_t len, std::size_t& from, std::size_t& to);

// Sets each function into the table on top, with the holder at `holder` as upvalue.
void Register(lua_State* L, int holder, const luaL_Reg* functions);
// The metatable `meta` of a userdata class: its methods as __index, and __gc, __len, __tostring.
void OpenClass(lua_State* L, int holder, const char* meta, lua_CFunction gc, const luaL_Reg* methods,
               lua_CFunction len, lua_CFunction tostring);
// Makes module `name`: pb[name] and package.loaded["pb.name"]; with `call`, calling the module
// table calls it (pb.slice "bytes" is pb.slice.new "bytes").
void Submodule(lua_State* L, int pb, int holder, const char* name, const luaL_Reg* functions,
               lua_CFunction call = nullptr);

// Appends the arguments `first` to `top` (strings, slices and buffers) to `b`.
void AppendAll(lua_State* L, std::string& b, int first, int top, const char* function);

void OpenSlice(lua_State* L, int pb, int holder);
void OpenBuffer(lua_State* L, int pb, int holder);
void OpenUnsafe(lua_State* L, int pb, int holder);

// Pushes a new pb.Slice over a copy of `bytes`.
void PushSlice(lua_State* L, std::string_view bytes);

}  // namespace LuaPb
