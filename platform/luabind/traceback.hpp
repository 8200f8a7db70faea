#pragma once

#include <lua.hpp>

#include <string>
#include <string_view>

namespace LuaBind {

// True for the chunks of the binding layer's own Lua code (its runtime script, class tables and
// guards), by their source name as lua_getinfo gives it.
bool IsHostChunk(std::string_view source) noexcept;

// The traceback of `L1` from `level` on, written as luaL_traceback writes it ("stack traceback:" and a
// line per frame), with the host's own frames left out so that only the game's remain: frames of
// the binding layer's chunks, C functions called from them or from the host's C++ (such as the
// xpcall around a handler), and C functions Lua cannot name (host functions called by host
// functions).
std::string GameTraceback(lua_State* L1, int level);

// Pushes `message`, a newline and GameTraceback(L1, level); just `message` when it has a traceback
// already (a callback's error raised again by the host function that ran it: that traceback covers
// the same stack from further in).
void PushGameTraceback(lua_State* L, lua_State* L1, std::string_view message, int level);

}  // namespace LuaBind
