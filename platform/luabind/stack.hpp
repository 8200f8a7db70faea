#pragma once

#include <lua.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/delegate.hpp"
#include "base/value_types.hpp"
#include "engine/object.hpp"
#include "luabind/bind_error.hpp"
#include "luabind/object_box.hpp"
#include "luabind/type_info.hpp"

namespace LuaBind {

// Conversions between Lua values and C++ values. Stack<T>::Push(L, value) pushes one value;
// Stack<T>::Check(L, index) converts the value at `index` or raises BindError; kNillable says whether
// nil (or a missing argument) converts, so that trailing arguments of that type may be left out.
template <typename T>
struct Stack;

template <typename T>
using Bare = std::remove_cvref_t<T>;

// How an expected type is named in messages.
template <typename T>
std::string TypeNameForMessages();

// The call signature of a host callback type that a Lua function can become. Engine::Delegate knows its
// own; other callback types (a class constructible from a Delegate) specialise it.
template <typename T>
struct DelegateSignature {};
template <typename Sig>
struct DelegateSignature<Engine::Delegate<Sig>> {
    using type = Sig;
};
template <typename T>
concept DelegateLike = requires {
    typename DelegateSignature<T>::type;
};

// A delegate calling the Lua function at `funcIndex` (with the value at `selfIndex` first when that
// index is not 0); defined in delegate_factory.hpp.
template <typename Sig>
Engine::Delegate<Sig> DelegateFromStack(lua_State* L, int funcIndex, int selfIndex);

// --- numbers, booleans, strings ---------------------------------------------------------------

// Whether `n` is a whole number that T holds exactly. In range, the round trip through T tells a
// whole number without a call to trunc.
template <typename T>
constexpr bool FitsInteger(lua_Number n) noexcept {
    constexpr int digits = std::numeric_limits<T>::digits;
    constexpr double upper =
        digits < 64 ? static_cast<double>(std::uint64_t{1} << (digits % 64)) : 18446744073709551616.0;
    constexpr double lower = std::is_signed_v<T> ? -upper : 0.0;
    return n >= lower && n < upper && static_cast<lua_Number>(static_cast<T>(n)) == n;
}

template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Stack<T> {
    static constexpr bool kNillable = false;
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static T Check(lua_State* L, int index) {
        // Exact: the number must be whole and fit the type, or the call is refused. One API call on
        // the common path: lua_tonumber is 0 for what is not a number (numeric strings convert, as
        // Lua's own checks allow).
        lua_Number n = lua_tonumber(L, index);
        if (FitsInteger<T>(n) && (n != 0 || lua_isnumber(L, index))) return static_cast<T>(n);
        // A whole number that the type cannot hold is told the range it has to be in.
        if (lua_type(L, index) == LUA_TNUMBER && n == std::floor(n) && std::isfinite(n)) {
            throw BindError::Type(index, "integer from " + std::to_string(std::numeric_limits<T>::min()) +
                                             " to " + std::to_string(std::numeric_limits<T>::max()));
        }
        throw BindError::Type(index, std::is_signed_v<T> ? "integer" : "non-negative integer");
    }
};

template <typename T>
requires std::is_enum_v<T>
struct Stack<T> {
    static constexpr bool kNillable = false;
    static void Push(lua_State* L, T value) {
        Stack<std::underlying_type_t<T>>::Push(L, static_cast<std::underlying_type_t<T>>(value));
    }
    static T Check(lua_State* L, int index) {
        return static_cast<T>(Stack<std::underlying_type_t<T>>::Check(L, index));
    }
};

template <std::floating_point T>
struct Stack<T> {
    static constexpr bool kNillable = false;
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static T Check(lua_State* L, int index) {
        lua_Number n = lua_tonumber(L, index);
        if (n == 0 && !lua_isnumber(L, index)) throw BindError::Type(index, "number");
        return static_cast<T>(n);
    }
};

template <>
struct Stack<bool> {
    static constexpr bool kNillable = false;
    static void Push(lua_State* L, bool value) { lua_pushboolean(L, value); }
    static bool Check(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TBOOLEAN) throw BindError::Type(index, "boolean");
        return lua_toboolean(L, index) != 0;
    }
};

// Strings are byte-exact both ways; numbers are accepted where a string is expected, as Lua does.
std::string_view CheckStringView(lua_State* L, int index);

template <>
struct Stack<std::string_view> {
    static constexpr bool kNillable = false;
    static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
    static std::string_view Check(lua_State* L, int index) { return CheckStringView(L, index); }
};

template <>
struct Stack<std::string> {
    static constexpr bool kNillable = false;
    static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
    static std::string Check(lua_State* L, int index) { return std::string(CheckStringView(L, index)); }
};

template <>
struct Stack<const char*> {
    static constexpr bool kNillable = true;
    static void Push(lua_State* L, const char* s) {
        if (s) {
            lua_pushstring(L, s);
        } else {
            lua_pushnil(L);
        }
    }
    static const char* Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return nullptr;
        return CheckStringView(L, index).data();
    }
};

// Byte arrays are Lua strings.
template <>
struct Stack<std::vector<std::uint8_t>> {
    static constexpr bool kNillable = false;
    static void Push(lua_State* L, const std::vector<std::uint8_t>& bytes) {
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static std::vector<std::uint8_t> Check(lua_State* L, int index) {
        std::string_view s = CheckStringView(L, index);
        return {s.begin(), s.end()};
    }
};

template <>
struct Stack<std::nullptr_t> {
    static constexpr bool kNillable = true;
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
    static std::nullptr_t Check(lua_State*, int) { return nullptr; }
};

template <typename T>
struct Stack<std::optional<T>> {
    static constexpr bool kNillable = true;
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) {
            Stack<T>::Push(L, *v);
        } else {
            lua_pushnil(L);
        }
    }
    static std::optional<T> Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return std::nullopt;
        return Stack<T>::Check(L, index);
    }
};

// Arrays are Lua sequences (1-based tables).
template <typename T>
struct Stack<std::vector<T>> {
    static constexpr bool kNillable = false;
    static void Push(lua_State* L, const std::vector<T>& items) {
        lua_createtable(L, static_cast<int>(items.size()), 0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            Stack<T>::Push(L, items[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
    static std::vector<T> Check(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TTABLE) throw BindError::Type(index, "table (array)");
        const int given = index;
        if (index < 0) index = lua_gettop(L) + index + 1;
        std::vector<T> out;
        std::size_t n = lua_objlen(L, index);
        out.reserve(n);
        for (std::size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i));
            try {
                out.push_back(Stack<T>::Check(L, -1));
            } catch (BindError&) {
                lua_pop(L, 1);
                throw BindError::Type(given, "array of " + TypeNameForMessages<T>());
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

// --- the engine's value types (value_types.cpp) -----------------------------------------------

#define LUABIND_VALUE_TYPE(T)                               \
    template <>                                             \
    struct Stack<Engine::T> {                               \
        static constexpr bool kNillable = false;            \
        static void Push(lua_State* L, const Engine::T& v); \
        static Engine::T Check(lua_State* L, int index);    \
        static std::string Name() { return "Engine." #T; }  \
    };
LUABIND_VALUE_TYPE(Vector2)
LUABIND_VALUE_TYPE(Vector3)
LUABIND_VALUE_TYPE(Vector4)
LUABIND_VALUE_TYPE(Quaternion)
LUABIND_VALUE_TYPE(Color)
LUABIND_VALUE_TYPE(Color32)
LUABIND_VALUE_TYPE(Rect)
LUABIND_VALUE_TYPE(RectOffset)
LUABIND_VALUE_TYPE(Bounds)
#undef LUABIND_VALUE_TYPE

// --- host objects -------------------------------------------------------------------------------

template <typename T>
void PushPointer(lua_State* L, T* object) {
    if (!object) {
        lua_pushnil(L);
    } else if constexpr (std::is_base_of_v<Engine::Object, T>) {
        PushEngineObject(L, object, TypeOf<T>(), const_cast<std::remove_const_t<T>*>(object));
    } else {
        PushBorrowedObject(L, const_cast<std::remove_const_t<T>*>(object), TypeOf<std::remove_const_t<T>>());
    }
}

// Engine objects as weak handles; a destroyed object passed as an argument arrives empty.
template <typename T>
struct Stack<Engine::Handle<T>> {
    static constexpr bool kNillable = true;
    static void Push(lua_State* L, const Engine::Handle<T>& h) { PushPointer(L, h.Get()); }
    static Engine::Handle<T> Check(lua_State* L, int index) {
        return Engine::Handle<T>(static_cast<T*>(CheckObject(L, index, TypeOf<T>(), true)));
    }
};

template <typename T>
requires std::is_class_v<T>
struct Stack<T*> {
    static constexpr bool kNillable = true;
    static void Push(lua_State* L, T* object) { PushPointer(L, object); }
    static T* Check(lua_State* L, int index) {
        return static_cast<T*>(CheckObject(L, index, TypeOf<std::remove_const_t<T>>(), true));
    }
};

template <typename T>
struct Stack<std::shared_ptr<T>> {
    static constexpr bool kNillable = true;
    static void Push(lua_State* L, const std::shared_ptr<T>& object) {
        if (!object) {
            lua_pushnil(L);
        } else if constexpr (std::is_base_of_v<Engine::Object, T>) {
            PushPointer(L, object.get());
        } else {
            using M = std::remove_const_t<T>;
            PushSharedObject(L, std::const_pointer_cast<M>(object), const_cast<M*>(object.get()),
                             TypeOf<M>());
        }
    }
    static std::shared_ptr<T> Check(lua_State* L, int index) {
        void* p = CheckObject(L, index, TypeOf<std::remove_const_t<T>>(), true);
        if (!p) return nullptr;
        Box* box = ToBox(L, index);
        if constexpr (std::is_base_of_v<Engine::Object, T>) {
            return std::shared_ptr<T>(box->weak.lock(), static_cast<T*>(p));
        } else {
            if (box->ownership != Ownership::Shared)
                throw BindError::Type(index, TypeOf<T>().name + " (shared)");
            return std::shared_ptr<T>(box->owner, static_cast<T*>(p));
        }
    }
};

template <typename Sig>
struct Stack<Engine::Delegate<Sig>> {
    static constexpr bool kNillable = true;
    static void Push(lua_State* L, const Engine::Delegate<Sig>& d) {
        if (!d) {
            lua_pushnil(L);
            return;
        }
        auto copy = std::make_shared<Engine::Delegate<Sig>>(d);
        void* p = copy.get();
        PushSharedObject(L, std::move(copy), p, TypeOf<Engine::Delegate<Sig>>());
    }
    static Engine::Delegate<Sig> Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return {};
        if (lua_type(L, index) == LUA_TFUNCTION) return DelegateFromStack<Sig>(L, index, 0);
        if (void* p = CheckObject(L, index, TypeOf<Engine::Delegate<Sig>>(), true)) {
            return *static_cast<Engine::Delegate<Sig>*>(p);
        }
        return {};
    }
};

// Any other class: by value, as a shared copy. Callback classes also convert from Lua functions.
template <typename T>
requires std::is_class_v<T>
struct Stack<T> {
    static constexpr bool kObject = true;
    static constexpr bool kNillable = DelegateLike<T>;
    static void Push(lua_State* L, T value) {
        auto copy = std::make_shared<T>(std::move(value));
        void* p = copy.get();
        PushSharedObject(L, std::move(copy), p, TypeOf<T>());
    }
    static T Check(lua_State* L, int index) {
        if constexpr (DelegateLike<T>) {
            if (lua_isnoneornil(L, index)) return T{};
            if (lua_type(L, index) == LUA_TFUNCTION) {
                return T(DelegateFromStack<typename DelegateSignature<T>::type>(L, index, 0));
            }
        }
        void* p = CheckObject(L, index, TypeOf<T>(), false);
        if (!p) throw BindError::Type(index, TypeOf<T>().name);
        return *static_cast<T*>(p);
    }
};

template <typename T>
std::string TypeNameForMessages() {
    if constexpr (requires { Stack<T>::Name(); }) {
        return Stack<T>::Name();
    } else if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return "number";
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return "string";
    } else {
        return TypeOf<T>().name;
    }
}

// Pushes a C++ value with the conversion of its type.
template <typename T>
void Push(lua_State* L, T&& value) {
    Stack<std::decay_t<T>>::Push(L, std::forward<T>(value));  // decay: a string literal is a const char*
}

}  // namespace LuaBind
