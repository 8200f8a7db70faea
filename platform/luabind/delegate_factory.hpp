#pragma once

#include <lua.hpp>

#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "base/delegate.hpp"
#include "base/type_name.hpp"
#include "luabind/api_types.hpp"
#include "luabind/call.hpp"
#include "luabind/ref.hpp"
#include "luabind/stack.hpp"

namespace LuaBind {

// A Lua function with an optional self value: what every delegate made from the pair calls. There is
// one per pair and state, so delegates made from the same function and self compare equal (a handler
// added from Lua can be removed from Lua). The references go when the last delegate goes.
class LuaCallable {
  public:
    LuaCallable(LuaRef function, LuaRef self) : function_(std::move(function)), self_(std::move(self)) {}

    const LuaRef& Function() const noexcept { return function_; }
    const LuaRef& Self() const noexcept { return self_; }

    // Calls the function (self first) in protected mode. A Lua error, a call on another thread or after
    // the state closed is logged as a "LuaScriptException" error line, and the result is R{}.
    template <typename R, typename... A>
    R Invoke(A&&... args) const {
        int top = 0;
        lua_State* L = Begin(top);
        if (!L) return R();
        lua_checkstack(L, static_cast<int>(sizeof...(A)) + 2);
        (LuaBind::Push(L, std::forward<A>(args)), ...);
        int nargs = static_cast<int>(sizeof...(A)) + (self_ ? 1 : 0);
        if (!Run(L, nargs, std::is_void_v<R> ? 0 : 1, top)) return R();
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, top);
            return;
        } else {
            R result{};
            try {
                result = Stack<Bare<R>>::Check(L, -1);
            } catch (const BindError& e) {
                ReportBadResult(L, e.expected);
            }
            lua_settop(L, top);
            return result;
        }
    }

  private:
    // Pushes the message handler, the function and self; nullptr when the call cannot run (reported).
    // `top` is the stack top before.
    lua_State* Begin(int& top) const;
    bool Run(lua_State* L, int nargs, int nresults, int top) const;
    void ReportBadResult(lua_State* L, const std::string& expected) const;

    LuaRef function_;
    LuaRef self_;
};

// The callable of (function at funcIndex, self at selfIndex or none when 0), shared per pair.
std::shared_ptr<LuaCallable> CallableFromStack(lua_State* L, int funcIndex, int selfIndex);
std::shared_ptr<LuaCallable> CallableOf(const LuaRef& function, const LuaRef& self);

// Identity of a delegate made from a callable: Engine::Delegate::Bind compares the target and the
// bytes of the "method"; this key's bytes are the callable's shared pointer, and the bound call keeps
// the callable alive through it.
template <typename Sig>
struct CallKey {
    std::shared_ptr<LuaCallable> callable;
};

template <typename R, typename... A>
struct BoundCall {
    const LuaCallable* callable;
    R operator()(A... args) const { return callable->template Invoke<R>(static_cast<A&&>(args)...); }
};

template <typename R, typename... A>
BoundCall<R, A...> operator->*(LuaCallable* target, const CallKey<R(A...)>& key) {
    return BoundCall<R, A...>{target};
}

// A delegate calling `callable`; empty for none.
template <typename Sig>
Engine::Delegate<Sig> MakeDelegate(std::shared_ptr<LuaCallable> callable) {
    if (!callable) return {};
    LuaCallable* target = callable.get();
    return Engine::Delegate<Sig>::Bind(target, CallKey<Sig>{std::move(callable)});
}

template <typename Sig>
Engine::Delegate<Sig> DelegateFromStack(lua_State* L, int funcIndex, int selfIndex) {
    return MakeDelegate<Sig>(CallableFromStack(L, funcIndex, selfIndex));
}

// A host callback of type T (an Engine::Delegate, or a class with a DelegateSignature) from a Lua
// function and an optional self; empty when the function is empty.
template <typename T>
T MakeCallback(const LuaRef& function, const LuaRef& self = {}) {
    if (function.Type() != LUA_TFUNCTION) return T{};
    return T(MakeDelegate<typename DelegateSignature<T>::type>(CallableOf(function, self)));
}

// The host delegate types that Lua functions can become, by C++ type, for code that names the type
// at run time.
class DelegateFactory {
  public:
    using Maker = std::any (*)(const LuaRef& function, const LuaRef& self);

    template <typename T>
    static void Register() {
        Add(typeid(T), [](const LuaRef& f, const LuaRef& s) -> std::any { return MakeCallback<T>(f, s); });
        if (Api::Recording()) Api::AddDelegate(Engine::DemangledName(typeid(T)), Api::NameFn<T>());
    }
    // As Register, naming the callback's parameters for the reference ("ok, text, url").
    template <typename T>
    static void Register(std::string_view params) {
        Register<T>();
        if (Api::Recording()) Api::NameCallback(Api::SignatureFn<T>(), params);
    }
    // Registers the general shapes: actions of nothing, int, string and bool; predicate of int;
    // comparison of two ints; function from int to int; function returning bool.
    static void Init();
    static bool IsRegistered(std::type_index type);
    // A callback of the registered type: an empty std::any when the function is empty; throws
    // std::invalid_argument for a type that is not registered.
    static std::any Create(std::type_index type, const LuaRef& function, const LuaRef& self = {});

  private:
    static void Add(std::type_index type, Maker maker);
};

}  // namespace LuaBind
