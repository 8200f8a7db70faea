#pragma once

#include <lua.hpp>

#include <string_view>

#include "pb/pb_registry.hpp"

namespace LuaPb {

// Every function of the module and its submodules has this holder as upvalue 1. It points at the
// current pb state (a "pb.State" userdata that owns a Registry), which pb.state swaps.
struct StateHolder {
    Registry* current = nullptr;
    int ref = LUA_NOREF;  // keeps the current state's userdata alive
    int busy = 0;         // encodes/decodes running: a hook must not swap or change the state
};

StateHolder& Holder(lua_State* L);
// The current state's registry; a fresh state is made when there is none (after pb.state(nil)).
Registry& Reg(lua_State* L);

// Argument checks that name the function themselves ("pb.slice.unpack"): Lua 5.1 loses the name in
// tail calls and pcall.
[[noreturn]] void ArgError(lua_State* L, int arg, const char* function, const char* expected);
std::string_view CheckString(lua_State* L, int arg, const char* function);

// Bytes of a string, a pb.Slice (its current view) or a pb.Buffer at `arg`; false for anything else.
bool ToBytes(lua_State* L, int arg, std::string_view& bytes);

// The submodules pb.slice, pb.buffer, pb.conv, pb.io and pb.unsafe: each is stored as
// package.loaded["pb.x"] and as field x of the pb table at `pb`. Every function gets the holder at
// `holder` as upvalue.
void OpenSubmodules(lua_State* L, int pb, int holder);

// pb.load and pb.decode on bytes the caller has (for pb.unsafe): their results, or a Lua error.
int LoadData(lua_State* L, std::string_view bytes);
int DecodeData(lua_State* L, int typeArg, std::string_view bytes);
// pb.tohex / pb.fromhex, shared with pb.buffer.
int ToHex(lua_State* L);
int FromHex(lua_State* L);
void PushHex(lua_State* L, std::string_view bytes);

}  // namespace LuaPb
