#include "luabind/c_stack_guard.hpp"

#include "luastack/stack_check.hpp"

#include <pthread.h>
#include <lua.hpp>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace LuaBind {

namespace {

// The guards are Lua functions that tail-call the original: once the check has passed, no frame of
// theirs is left, so the original runs exactly as if the game had called it (its name and the
// caller's position in errors, error and debug.getinfo levels in callbacks, tracebacks, recursion
// depth, jit.off(true) and yields are those of plain LuaJIT). A C guard would add a C frame instead.
// table.foreach and table.foreachi are written in Lua inside LuaJIT and use no C stack, so they are
// left alone. The failure is raised by tail-calling error, so it names the guarded function and the
// game's line.
constexpr const char* kGuardCode = R"lua(
local low, error, type = ...

local function guard(f)
  return function(...)
    if low() then return error("C stack overflow", 1) end
    return f(...)
  end
end

string.gsub = guard(string.gsub)
table.sort = guard(table.sort)
coroutine.resume = guard(coroutine.resume)
load = guard(load)

-- The function coroutine.wrap returns resumes the coroutine, so it is guarded too. A bad argument
-- goes to the original in a tail call, which reports it as its own.
local wrap = coroutine.wrap
function coroutine.wrap(...)
  if type((...)) ~= "function" then return wrap(...) end
  return guard(wrap(...))
end
)lua";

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

// true when a guarded function must not run: less than kCStackReserve bytes of C stack are left.
int CStackLow(lua_State* L) {
    lua_pushboolean(L, CStackLeft() < kCStackReserve);
    return 1;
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
    if (luaL_loadbuffer(L, kGuardCode, std::char_traits<char>::length(kGuardCode), kCStackGuardChunk) != 0) {
        throw std::logic_error(lua_tostring(L, -1));
    }
    lua_pushcfunction(L, LuaStack::Checked<CStackLow>);
    lua_getglobal(L, "error");
    lua_getglobal(L, "type");
    lua_call(L, 3, 0);
}

}  // namespace LuaBind
