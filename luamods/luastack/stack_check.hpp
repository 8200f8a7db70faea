#pragma once

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>

// Stack-balance checks for hand-written Lua C functions, on in debug builds (no NDEBUG) and free in
// release builds.
//
//   const luaL_Reg kFunctions[] = {{"pack", LuaStack::Checked<Pack>}, ...};
//   lua_pushcfunction(L, LuaStack::Checked<ToString>);
//
// Checked<F> runs F and raises a Lua error naming F when it returns a negative count or more results
// than it left on the stack (Lua would take values that are not there as its results).
//
//   LuaStack::Balance balance(L, 1, "PushModule");   // this helper leaves exactly one value
//
// Balance checks a helper that is not itself a C function when it returns normally; a helper that
// leaves another number of values ends the process with a message naming it.
namespace LuaStack {

#ifndef NDEBUG

template <lua_CFunction F>
int Checked(lua_State* L) {
    const int before = lua_gettop(L);
    const int results = F(L);
    const int after = lua_gettop(L);
    if (results < 0 || results > after) {
        return luaL_error(L, "stack imbalance in the C function %s: %d arguments, %d values left, %d results",
                          __PRETTY_FUNCTION__, before, after, results);
    }
    return results;
}

class Balance {
  public:
    Balance(lua_State* L, int delta, const char* where)
        : L_(L), expected_(lua_gettop(L) + delta), where_(where), exceptions_(std::uncaught_exceptions()) {}
    ~Balance() {
        if (std::uncaught_exceptions() != exceptions_) return;  // left by an error: no result to check
        const int top = lua_gettop(L_);
        if (top != expected_) {
            std::fprintf(stderr, "stack imbalance in %s: the Lua stack has %d values, %d expected\n", where_,
                         top, expected_);
            std::abort();
        }
    }
    Balance(const Balance&) = delete;
    Balance& operator=(const Balance&) = delete;

  private:
    lua_State* L_;
    int expected_;
    const char* where_;
    int exceptions_;
};

#else

template <lua_CFunction F>
int Checked(lua_State* L) {
    return F(L);
}

class Balance {
  public:
    Balance(lua_State*, int, const char*) {}
};

#endif

}  // namespace LuaStack
