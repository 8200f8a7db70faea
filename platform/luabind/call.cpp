/*
 * Runs Lua functions from C++ in protected mode and turns their errors into LuaScriptException. A
 * FunctionCall notes the stack top and pushes the function, arguments go above it, Invoke hands
 * them to ProtectedCall, and the destructor drops whatever is left. Table calls first fetch the
 * function as a reference through the field lookup here.
 */
#include "luabind/call.hpp"

#include <stdexcept>

#include "base/profiler.hpp"
#include "luabind/callback_name.hpp"
#include "luabind/fast_call.hpp"
#include "luabind/state.hpp"
#include "luabind/state_data.hpp"

namespace LuaBind {

void PushTraceback(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LuaState::From(L).Data().traceback);
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    // LuaJIT must not be re-entered from a compiled FFI call, so this is refused before the stack
    // changes.
    if (InFastCall()) throw std::logic_error("a FastMethod called into Lua: bind it with Method");
    // With 2 arguments and a top of 5 the function is at 3. The handler takes slot 3 and moves it
    // to 4; removing the handler afterwards makes the results start at 3.
    int function = lua_gettop(L) - nargs;
    PushTraceback(L);
    lua_insert(L, function);
    int status = lua_pcall(L, nargs, nresults, function);
    if (status != 0) {
        std::string message;
        {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, -1, &len);
            message = s ? std::string(s, len) : std::string("(error object is not a string)");
        }
        // The message was copied first, because Lua may collect the string once it is popped. This
        // drops the error and the handler.
        lua_settop(L, function - 1);
        throw LuaScriptException(message);
    }
    lua_remove(L, function);
}

// Each check throws before anything is pushed, since the destructor does not run when the
// constructor throws.
FunctionCall::FunctionCall(const LuaRef& function) {
    lua_State* L = function.State();
    if (!L) {
        throw LuaScriptException(function.IsEmpty() ? "attempt to call an empty function reference"
                                                    : "attempt to call a function of a closed Lua state");
    }
    if (function.Type() != LUA_TFUNCTION) {
        throw LuaScriptException(std::string("attempt to call a ") + lua_typename(L, function.Type()) +
                                 " value");
    }
    L_ = L;
    top_ = lua_gettop(L);
    lua_checkstack(L, 3);
    function.Push(L);
}

FunctionCall::~FunctionCall() {
    lua_settop(L_, top_);
}

FunctionCall& FunctionCall::PushRef(const LuaRef& value) {
    lua_checkstack(L_, 2);
    value.Push(L_);
    ++nargs_;
    return *this;
}

void FunctionCall::Invoke(int nresults) {
    KESTRUNE_PROFILE_SCOPE_FOR("Lua call", CallbackName(L_, top_ + 1));
    LuaState::From(L_).ReleasePending();
    // The results replace the function, so result 1 is at top_ + 1.
    base_ = top_;
    ProtectedCall(L_, nargs_, nresults);
    nargs_ = 0;
}

lua_State* LuaTable::Checked() const {
    lua_State* L = State();
    if (!L) throw LuaScriptException(IsEmpty() ? "empty table reference" : "the Lua state is closed");
    return L;
}

void LuaTable::PushField(lua_State* L, std::string_view key) const {
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, -2);
    lua_remove(L, -2);
}

LuaRef LuaTable::Get(std::string_view key) const {
    lua_State* L = Checked();
    PushField(L, key);
    LuaRef value(L, -1);
    lua_pop(L, 1);
    return value;
}

LuaRef LuaTable::FunctionOf(std::string_view name) const {
    if (IsEmpty()) {
        throw LuaScriptException("attempt to call '" + std::string(name) + "' of an empty table reference");
    }
    LuaRef function = Get(name);
    // A missing field arrives here as nil and is reported as "a nil value".
    if (function.Type() != LUA_TFUNCTION) {
        throw LuaScriptException("attempt to call field '" + std::string(name) + "' (a " +
                                 lua_typename(Checked(), function.Type()) + " value)");
    }
    return function;
}

}  // namespace LuaBind
