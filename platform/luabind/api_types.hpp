#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/delegate.hpp"
#include "luabind/call.hpp"
#include "luabind/stack.hpp"
#include "luabind/type_info.hpp"

namespace LuaBind::Api {

// A type's name in LuaLS annotations, computed when the stubs are written (so classes registered later
// than the member that names them are known by their Lua names).
using TypeName = std::string (*)();

bool Recording() noexcept;
// Notes a host delegate type that Lua functions can become through the delegate factory.
void AddDelegate(std::string cppName, TypeName shape);

// Names the parameters of the callback shape `signature` (SignatureFn of a delegate type), wherever
// it appears: "ok, text, url". The last naming of a shape wins, so a registration of the script API
// names a shape that the general ones registered first named generically.
void NameCallback(TypeName signature, std::string_view names);
// The names the registrations gave to the parameters of a callback shape, or nullptr.
const std::vector<std::string>* CallbackParamNames(TypeName signature);

// --- type names ---------------------------------------------------------------------------------

template <typename T>
std::string LuaName();

// A registered class by its Lua name; a class the scripts never see by name is "any".
std::string ClassName(const TypeInfo& info);

template <typename T>
struct NameOf {
    static std::string Get() {
        using B = Bare<T>;
        if constexpr (std::is_void_v<B> || std::is_same_v<B, std::nullptr_t>) {
            return "nil";
        } else if constexpr (std::is_same_v<B, bool>) {
            return "boolean";
        } else if constexpr (std::is_integral_v<B> || std::is_enum_v<B>) {
            return "integer";
        } else if constexpr (std::is_floating_point_v<B>) {
            return "number";
        } else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view> ||
                             std::is_same_v<B, const char*> || std::is_same_v<B, std::vector<std::uint8_t>>) {
            return "string";
        } else if constexpr (std::is_same_v<B, LuaTable>) {
            return "table";
        } else if constexpr (std::is_same_v<B, LuaFunction>) {
            return "function";
        } else if constexpr (std::is_same_v<B, LuaRef>) {
            return "any";
        } else if constexpr (requires { Stack<B>::Name(); }) {
            // A Stack specialisation with its own Name() takes precedence over the delegate,
            // pointer and class rules below.
            return Stack<B>::Name();
        } else if constexpr (DelegateLike<B>) {
            return NameOf<typename DelegateSignature<B>::type>::Get();
        } else if constexpr (std::is_pointer_v<B>) {
            return ClassName(TypeOf<std::remove_cv_t<std::remove_pointer_t<B>>>());
        } else if constexpr (std::is_class_v<B>) {
            return ClassName(TypeOf<B>());
        } else {
            return "any";
        }
    }
};
template <typename T>
struct NameOf<std::optional<T>> {
    // optional<int> gives "integer?"; the stub writer moves the mark to the parameter's name when
    // the argument may be left out.
    static std::string Get() { return LuaName<T>() + "?"; }
};
template <typename T>
struct NameOf<std::vector<T>> {
    static std::string Get() {
        // Bytes are named as a Lua string rather than "integer[]". Other elements nest:
        // vector<vector<int>> gives "integer[][]".
        if constexpr (std::is_same_v<T, std::uint8_t>) return "string";
        return LuaName<T>() + "[]";
    }
};
template <typename T>
struct NameOf<std::shared_ptr<T>> {
    // Dropping const makes shared_ptr<const T> name the same class as shared_ptr<T>.
    static std::string Get() { return LuaName<std::remove_cv_t<T>>(); }
};
template <typename T>
struct NameOf<Engine::Handle<T>> {
    static std::string Get() { return LuaName<T>(); }
};
template <typename R, typename... A>
struct NameOf<R(A...)> {
    static std::string Get() {
        const std::string params[] = {LuaName<A>()..., std::string()};
        const std::vector<std::string>* names = CallbackParamNames(&NameOf<R(A...)>::Get);
        std::string out = "fun(";
        for (std::size_t i = 0; i < sizeof...(A); ++i) {
            std::string name = names && i < names->size() ? (*names)[i] : "arg" + std::to_string(i + 1);
            out += (i ? ", " : "") + name + ": " + params[i];
        }
        out += ")";
        if constexpr (!std::is_void_v<R>) out += ": " + LuaName<R>();
        return out;
    }
};

template <typename T>
std::string LuaName() {
    return NameOf<Bare<T>>::Get();
}

// The pointer also identifies the type: AddMember compares these addresses to tell overloads apart
// without building any names.
template <typename T>
constexpr TypeName NameFn() {
    return &LuaName<T>;
}

// The key under which a callback shape's parameter names are kept: a delegate type, a std::function
// or a plain function type.
template <typename T>
constexpr TypeName SignatureFn() {
    using B = Bare<T>;
    if constexpr (DelegateLike<B>) {
        return &NameOf<typename DelegateSignature<B>::type>::Get;
    } else {
        return &NameOf<B>::Get;
    }
}

}  // namespace LuaBind::Api
