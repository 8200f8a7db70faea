/*
 * Measures the C stack left on the current thread and puts that check in front of library
 * functions that can re-enter Lua. InstallCStackGuards swaps each function for a closure that
 * keeps the original as upvalue 1, so the libraries must already be open. A reference to an
 * original taken before the swap stays unguarded.
 */
#include "luabind/c_stack_guard.hpp"

#include "luastack/stack_check.hpp"

#include <pthread.h>
#include <lua.hpp>

#include <cstdint>
#include <limits>

namespace LuaBind {

namespace {

// The lowest usable address of this thread's stack; 0 when it cannot be told.
std::uintptr_t StackLow() noexcept {
    thread_local std::uintptr_t low = [] {
        pthread_attr_t attr;
        // A result of 0 makes CStackLeft report the largest size, so a thread whose bounds cannot
        // be read runs without the limit instead of failing each call.
        if (pthread_getattr_np(pthread_self(), &attr) != 0) return std::uintptr_t{0};
        void* address = nullptr;
        std::size_t size = 0;
        std::uintptr_t result = 0;
        if (pthread_attr_getstack(&attr, &address, &size) == 0)
            result = reinterpret_cast<std::uintptr_t>(address);
        pthread_attr_destroy(&attr);
        return result;
    }();
    return low;
}

// Calls the original function (upvalue 1) with every argument, unless the C stack is nearly used up.
int GuardedCall(lua_State* L) {
    if (CStackLeft() < kCStackReserve) return luaL_error(L, "C stack overflow");
    lua_pushvalue(L, lua_upvalueindex(1));
    // The original goes below its arguments: three arguments make a top of 4, hence 4 - 1 = 3
    // passed. The call consumes them all, so the new top is exactly the number of results.
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// coroutine.wrap: the function the original returns resumes the coroutine, so it is guarded too.
int GuardedWrap(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    // The check belongs on the resuming function, not on its creation, since the stack is used
    // each time the coroutine is entered.
    lua_pushcclosure(L, LuaStack::Checked<GuardedCall>, 1);
    return 1;
}

void Guard(lua_State* L, const char* library, const char* name, lua_CFunction guard) {
    lua_getglobal(L, library);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, name);
    // A function this Lua build does not have is left absent; wrapping nil would make it appear to
    // exist.
    if (lua_isfunction(L, -1)) {
        lua_pushcclosure(L, guard, 1);
        lua_setfield(L, -2, name);
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace

std::size_t CStackLeft() noexcept {
    const std::uintptr_t low = StackLow();
    // The address of a local stands for the current stack position. The stack grows downwards, so
    // the distance to its lowest address is what remains.
    volatile char here = 0;
    const auto current = reinterpret_cast<std::uintptr_t>(&here);
    // At or below the low bound the unsigned subtraction would give zero or wrap around, so this
    // case counts as unknown too.
    if (low == 0 || current <= low) return std::numeric_limits<std::size_t>::max();
    return current - low;
}

void InstallCStackGuards(lua_State* L) {
    Guard(L, "string", "gsub", LuaStack::Checked<GuardedCall>);
    Guard(L, "table", "sort", LuaStack::Checked<GuardedCall>);
    Guard(L, "table", "foreach", LuaStack::Checked<GuardedCall>);
    Guard(L, "table", "foreachi", LuaStack::Checked<GuardedCall>);
    Guard(L, "coroutine", "resume", LuaStack::Checked<GuardedCall>);
    Guard(L, "coroutine", "wrap", LuaStack::Checked<GuardedWrap>);
    // load is a plain global, not a library field, so it is replaced in the globals table
    // directly. A missing load is skipped.
    lua_getglobal(L, "_G");
    lua_getfield(L, -1, "load");
    if (lua_isfunction(L, -1)) {
        lua_pushcclosure(L, LuaStack::Checked<GuardedCall>, 1);
        lua_setfield(L, -2, "load");
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace LuaBind
