#pragma once

#include <lua.hpp>

#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/function_traits.hpp"
#include "luabind/bind_error.hpp"
#include "luabind/call.hpp"
#include "luabind/delegate_factory.hpp"
#include "luabind/stack.hpp"

namespace LuaBind {

// The lua_CFunctions generated for bound C++ functions. Each carries its Lua name as upvalue 1 for its
// error messages. The hot path converts the arguments, calls, pushes the result: no lookups, no
// allocation beyond what the argument types need.

using Engine::FunctionTraits;

template <typename Tuple>
struct TupleTail;
template <typename First, typename... Rest>
struct TupleTail<std::tuple<First, Rest...>> {
    using type = std::tuple<Rest...>;
};

template <typename P>
struct MemberClass;
template <typename C, typename M>
struct MemberClass<M C::*> {
    using Class = C;
    using Type = M;
};

// Arguments after the last one that cannot be nil may be left out.
template <typename... A>
constexpr int RequiredCount() {
    constexpr bool nillable[] = {Stack<Bare<A>>::kNillable..., false};
    int required = 0;
    for (int i = 0; i < static_cast<int>(sizeof...(A)); ++i) {
        if (!nillable[i]) required = i + 1;
    }
    return required;
}

// Pushes a result: a reference to a bound host object is pushed as that object, not as a copy.
template <typename R, typename V>
void PushResult(lua_State* L, V&& value) {
    if constexpr (std::is_lvalue_reference_v<R> && requires { Stack<Bare<R>>::kObject; }) {
        PushPointer(L, &value);
    } else {
        Stack<Bare<R>>::Push(L, std::forward<V>(value));
    }
}

template <typename R, typename Args>
struct Caller;
template <typename R, typename... A>
struct Caller<R, std::tuple<A...>> {
    template <typename Fn>
    static int Call(lua_State* L, int first, Fn&& fn) {
        constexpr int total = static_cast<int>(sizeof...(A));
        constexpr int required = RequiredCount<A...>();
        const int got = lua_gettop(L) - first + 1;
        if (got < required || got > total) throw BindError::Count(required, total, got);
        return Read(L, first, std::forward<Fn>(fn), std::index_sequence_for<A...>{});
    }

  private:
    template <typename Fn, std::size_t... I>
    static int Read(lua_State* L, int first, Fn&& fn, std::index_sequence<I...>) {
        // Braced initialisation converts the arguments left to right, so the first bad one is reported.
        std::tuple<decltype(Stack<Bare<A>>::Check(L, 0))...> args{
            Stack<Bare<A>>::Check(L, first + static_cast<int>(I))...};
        if constexpr (std::is_void_v<R>) {
            fn(std::move(std::get<I>(args))...);
            return 0;
        } else {
            PushResult<R>(L, fn(std::move(std::get<I>(args))...));
            return 1;
        }
    }
};

// Pushes "file:line: " of the script that made the call (skipping the property lookup functions).
void PushCallerPosition(lua_State* L);

// Runs `body`; a BindError or host exception becomes a Lua error (raised once no C++ object of the
// call is alive, so nothing is skipped by the unwinding).
template <typename Body>
inline int Guard(lua_State* L, int selfSlots, Body&& body) {
    {
        std::string message;
        try {
            return body();
        } catch (const BindError& e) {
            message = DescribeBindError(L, e, selfSlots);
        } catch (const std::exception& e) {
            message = DescribeHostException(L, e);
        }
        PushCallerPosition(L);
        lua_pushlstring(L, message.data(), message.size());
        lua_concat(L, 2);
    }
    return lua_error(L);
}

template <typename T>
T* CheckSelf(lua_State* L) {
    const TypeInfo& wanted = TypeOf<T>();
    // The common case inline: a host object of exactly this class.
    if (Box* box = ToBox(L, 1); box && box->type == &wanted && box->ownership != Ownership::Engine) {
        return static_cast<T*>(box->ptr);
    }
    void* p = CheckObject(L, 1, wanted, false);
    if (!p) throw BindError::Type(1, TypeOf<T>().name);
    return static_cast<T*>(p);
}

// A static function (or any free function).
template <auto F>
int FunctionThunk(lua_State* L) {
    using Traits = FunctionTraits<decltype(F)>;
    return Guard(L, 0, [L] {
        return Caller<typename Traits::Return, typename Traits::Args>::Call(
            L, 1, [](auto&&... a) -> decltype(auto) { return F(std::forward<decltype(a)>(a)...); });
    });
}

// A method of T (possibly inherited from C) called with self first.
template <typename T, auto F>
int MethodThunk(lua_State* L) {
    using Traits = FunctionTraits<decltype(F)>;
    using C = typename Traits::Class;
    return Guard(L, 1, [L] {
        C* self = CheckSelf<T>(L);
        return Caller<typename Traits::Return, typename Traits::Args>::Call(
            L, 2,
            [self](auto&&... a) -> decltype(auto) { return (self->*F)(std::forward<decltype(a)>(a)...); });
    });
}

// A free function called as a method of T: its first parameter (T& or T*) is self.
template <typename T, auto F>
int FreeMethodThunk(lua_State* L) {
    using Traits = FunctionTraits<decltype(F)>;
    using Rest = typename TupleTail<typename Traits::Args>::type;
    return Guard(L, 1, [L] {
        T* self = CheckSelf<T>(L);
        return Caller<typename Traits::Return, Rest>::Call(L, 2, [self](auto&&... a) -> decltype(auto) {
            if constexpr (std::is_pointer_v<std::tuple_element_t<0, typename Traits::Args>>) {
                return F(self, std::forward<decltype(a)>(a)...);
            } else {
                return F(*self, std::forward<decltype(a)>(a)...);
            }
        });
    });
}

// One form of an overloaded function or method (T is the class of the methods).
template <typename T, auto F>
int CallForm(lua_State* L) {
    using Traits = FunctionTraits<decltype(F)>;
    using Call = Caller<typename Traits::Return, typename Traits::Args>;
    if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
        typename Traits::Class* self = CheckSelf<T>(L);
        return Call::Call(L, 2, [self](auto&&... a) -> decltype(auto) {
            return (self->*F)(std::forward<decltype(a)>(a)...);
        });
    } else {
        return Call::Call(L, 1,
                          [](auto&&... a) -> decltype(auto) { return F(std::forward<decltype(a)>(a)...); });
    }
}

template <typename T, auto F>
bool TryForm(lua_State* L, int& results) {
    try {
        results = CallForm<T, F>(L);
        return true;
    } catch (const BindError& e) {
        if (e.kind == BindError::Kind::Destroyed) throw;
        return false;
    }
}

// An overloaded function: the first form whose parameters take the arguments runs.
template <typename T, auto... Forms>
int OverloadThunk(lua_State* L) {
    constexpr bool methods = (std::is_member_function_pointer_v<decltype(Forms)> && ...);
    static_assert(methods || (!std::is_member_function_pointer_v<decltype(Forms)> && ...),
                  "forms are all methods or all static functions");
    return Guard(L, methods ? 1 : 0, [L] {
        // A method called with '.' is told so, not that no form takes its arguments.
        if constexpr (methods) CheckSelf<T>(L);
        int results = 0;
        if (!(TryForm<T, Forms>(L, results) || ...)) throw BindError::NoOverload(methods ? 2 : 1);
        return results;
    });
}

// A data member of T read and written as a property.
template <typename T, auto M>
int FieldGetThunk(lua_State* L) {
    using C = typename MemberClass<decltype(M)>::Class;
    using V = typename MemberClass<decltype(M)>::Type;
    return Guard(L, 1, [L] {
        C* self = CheckSelf<T>(L);
        PushResult<V&>(L, self->*M);
        return 1;
    });
}
template <typename T, auto M>
int FieldSetThunk(lua_State* L) {
    using C = typename MemberClass<decltype(M)>::Class;
    using V = typename MemberClass<decltype(M)>::Type;
    return Guard(L, 1, [L] {
        C* self = CheckSelf<T>(L);
        self->*M = Stack<Bare<V>>::Check(L, 2);
        return 0;
    });
}

// New(...): a host object shared between Lua and the host.
template <typename T, typename... A>
int ConstructorThunk(lua_State* L) {
    return Guard(L, 0, [L] {
        return Caller<std::shared_ptr<T>, std::tuple<A...>>::Call(
            L, 1, [](auto&&... a) { return std::make_shared<T>(std::forward<decltype(a)>(a)...); });
    });
}

// A function that makes a host callback of type T from (function [, self]).
template <typename T>
int CallbackMakerThunk(lua_State* L) {
    return Guard(L, 0, [L] {
        int got = lua_gettop(L);
        if (got < 1 || got > 2) throw BindError::Count(1, 2, got);
        if (lua_type(L, 1) != LUA_TFUNCTION) throw BindError::Type(1, "function");
        using Sig = typename DelegateSignature<T>::type;
        Stack<T>::Push(L, T(DelegateFromStack<Sig>(L, 1, got >= 2 ? 2 : 0)));
        return 1;
    });
}

}  // namespace LuaBind
