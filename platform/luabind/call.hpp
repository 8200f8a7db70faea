#pragma once

#include <lua.hpp>

#include <string>
#include <string_view>
#include <utility>

#include "luabind/ref.hpp"
#include "luabind/script_exception.hpp"
#include "luabind/stack.hpp"

namespace LuaBind {

// Pushes the message handler of protected calls: it turns the error into text and appends the Lua
// traceback ("stack traceback:").
void PushTraceback(lua_State* L);

// Calls the function below `nargs` arguments on the top in protected mode with a traceback, leaving
// `nresults` results. On an error the function and arguments are popped and LuaScriptException is thrown.
void ProtectedCall(lua_State* L, int nargs, int nresults);

// One protected call built step by step: begin (the constructor), push the arguments, Invoke, end (the
// destructor, which restores the stack as it was before the call, error or not).
class FunctionCall {
  public:
    // Begins a call of the function `function` refers to. Throws LuaScriptException when it is empty,
    // not a function, or its state is closed.
    explicit FunctionCall(const LuaRef& function);
    ~FunctionCall();
    FunctionCall(const FunctionCall&) = delete;
    FunctionCall& operator=(const FunctionCall&) = delete;

    template <typename T>
    FunctionCall& Push(T&& value) {
        lua_checkstack(L_, 2);
        LuaBind::Push(L_, std::forward<T>(value));
        ++nargs_;
        return *this;
    }
    FunctionCall& PushRef(const LuaRef& value);

    // Runs the call; its results stay on the stack until the call ends. Throws LuaScriptException.
    void Invoke(int nresults = 0);
    // The i-th result (1-based) after Invoke.
    template <typename T>
    T Result(int i = 1) {
        return Stack<Bare<T>>::Check(L_, base_ + i);
    }
    lua_State* L() const noexcept { return L_; }

  private:
    lua_State* L_;
    int top_;
    int base_ = 0;
    int nargs_ = 0;
};

// A reference to a Lua function.
class LuaFunction : public LuaRef {
  public:
    LuaFunction() = default;
    // Empty when `ref` is not a function.
    explicit LuaFunction(LuaRef ref) : LuaRef(ref.Type() == LUA_TFUNCTION ? std::move(ref) : LuaRef()) {}
    LuaFunction(lua_State* L, int index) : LuaFunction(LuaRef(L, index)) {}

    // Calls it with the arguments; results are discarded. Throws LuaScriptException.
    template <typename... A>
    void Call(A&&... args) const {
        FunctionCall call(*this);
        (call.Push(std::forward<A>(args)), ...);
        call.Invoke(0);
    }
    // Calls it and converts its first result.
    template <typename R, typename... A>
    R Invoke(A&&... args) const {
        FunctionCall call(*this);
        (call.Push(std::forward<A>(args)), ...);
        call.Invoke(1);
        try {
            return call.Result<R>(1);
        } catch (const BindError& e) {
            throw LuaScriptException("Lua function returned " + DescribeValue(call.L(), -1) + ", " +
                                     e.expected + " expected");
        }
    }
};

// A reference to a Lua table (a module, a self table).
class LuaTable : public LuaRef {
  public:
    LuaTable() = default;
    // Empty when `ref` is not a table.
    explicit LuaTable(LuaRef ref) : LuaRef(ref.Type() == LUA_TTABLE ? std::move(ref) : LuaRef()) {}
    LuaTable(lua_State* L, int index) : LuaTable(LuaRef(L, index)) {}

    // The field `key` (raw access is not used: metatables apply).
    LuaRef Get(std::string_view key) const;
    template <typename T>
    T Get(std::string_view key) const {
        lua_State* L = Checked();
        PushField(L, key);
        struct Pop {
            lua_State* L;
            ~Pop() { lua_pop(L, 1); }
        } pop{L};
        return Stack<Bare<T>>::Check(L, -1);
    }
    template <typename T>
    void Set(std::string_view key, T&& value) const {
        lua_State* L = Checked();
        Push(L);
        lua_pushlstring(L, key.data(), key.size());
        LuaBind::Push(L, std::forward<T>(value));
        lua_settable(L, -3);
        lua_pop(L, 1);
    }

    // Table call: calls the function `name` of this table with the arguments (no self). Throws
    // LuaScriptException for a Lua error, a missing function or an empty table reference.
    template <typename... A>
    void Call(std::string_view name, A&&... args) const {
        FunctionCall call(FunctionOf(name));
        (call.Push(std::forward<A>(args)), ...);
        call.Invoke(0);
    }

  private:
    lua_State* Checked() const;
    void PushField(lua_State* L, std::string_view key) const;
    LuaRef FunctionOf(std::string_view name) const;
};

template <>
struct Stack<LuaRef> {
    static constexpr bool kNillable = true;
    static void Push(lua_State* L, const LuaRef& r) { r.Push(L); }
    static LuaRef Check(lua_State* L, int index) { return LuaRef(L, index); }
    static std::string Name() { return "value"; }
};

// References of one Lua type (nil converts to an empty reference).
template <typename R, int kLuaType>
struct TypedRefStack {
    static constexpr bool kNillable = true;
    static std::string Name() { return kLuaType == LUA_TTABLE ? "table" : "function"; }
    static void Push(lua_State* L, const R& r) { r.Push(L); }
    static R Check(lua_State* L, int index) {
        int type = lua_type(L, index);
        if (type != kLuaType && type != LUA_TNIL && type != LUA_TNONE) throw BindError::Type(index, Name());
        return R(L, index);
    }
};

template <>
struct Stack<LuaFunction> : TypedRefStack<LuaFunction, LUA_TFUNCTION> {};
template <>
struct Stack<LuaTable> : TypedRefStack<LuaTable, LUA_TTABLE> {};

}  // namespace LuaBind
