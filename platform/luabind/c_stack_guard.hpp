#pragma once

#include <cstddef>

struct lua_State;

namespace LuaBind {

// LuaJIT does not bound recursion that passes through C functions: a string.gsub callback that calls
// gsub again, a table.sort comparator that sorts, or coroutine.wrap / coroutine.resume nested without
// end (every coroutine runs on the same C stack) used to overflow the C stack and end the process with
// SIGSEGV. The host replaces the library functions that call back into Lua from C (string.gsub,
// table.sort, coroutine.resume, coroutine.wrap, load) with guards that raise the Lua error
// "C stack overflow" when less than kCStackReserve bytes of the thread's C stack are left, and that
// otherwise change nothing a script can see but the functions' identity. The error carries the usual
// traceback and can be caught with pcall.
inline constexpr std::size_t kCStackReserve = 1u << 20;

// The chunk name of the guards' Lua code.
inline constexpr const char* kCStackGuardChunk = "=LuaBind.guards";

void InstallCStackGuards(lua_State* L);

// Bytes of C stack left below the caller on this thread (a large number when unknown).
std::size_t CStackLeft() noexcept;

}  // namespace LuaBind
