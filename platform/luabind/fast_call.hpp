#pragma once

#include <lua.hpp>

#include <cstdint>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>

#include "luabind/object_box.hpp"
#include "luabind/stack.hpp"
#include "luabind/state_data.hpp"
#include "luabind/thunks.hpp"
#include "luabind/type_info.hpp"

namespace LuaBind {

// Methods called through LuaJIT's FFI. A method whose parameters and result are plain numbers or
// booleans gets, besides its checked lua_CFunction, a trampoline with a C signature:
//
//   R trampoline(void* box, double/bool args..., int32_t* status)
//
// (a static member of a class template, so not extern "C", but of plain C types only, which is all
// that the platform's C calling convention, and so the FFI, sees)
// and a small Lua wrapper that calls it through an ffi.cast function pointer, which the JIT compiles
// to a direct call. The wrapper takes the fast road only for what it can tell is right (self's
// metatable among the class's and its derived classes', each argument of its Lua type, no extra
// arguments); the trampoline refuses what only C++ can see (a destroyed engine object, a number that
// does not fit an integer parameter) by setting *status to kFastRefused before anything runs. Either
// way the checked function then runs and raises exactly its own error. An exception thrown by the
// method is caught in the trampoline (it must never cross the JIT's frames), kept, and raised by
// RaiseFastException as the checked function would have (*status kFastThrew).
//
// The JIT is what makes the FFI fast: called from the interpreter, an FFI call costs several times a
// lua_CFunction. So the wrapper is installed only while the JIT is on; jit.off() and jit.on() switch
// every fast method of the state between the two.
//
// A fast method must not call back into the Lua state: a C function called through the FFI runs
// inside JIT-compiled code, which the Lua API cannot re-enter.

inline constexpr std::int32_t kFastRefused = 1;
inline constexpr std::int32_t kFastThrew = 2;

// Debug builds tell a fast method that calls into Lua: ProtectedCall throws and Lua callbacks do not
// run (logged) while one runs.
#ifdef NDEBUG
inline bool InFastCall() noexcept {
    return false;
}
struct FastCallScope {};
#else
inline thread_local int fastCallDepth = 0;
inline bool InFastCall() noexcept {
    return fastCallDepth > 0;
}
struct FastCallScope {
    FastCallScope() noexcept { ++fastCallDepth; }
    ~FastCallScope() { --fastCallDepth; }
    FastCallScope(const FastCallScope&) = delete;
    FastCallScope& operator=(const FastCallScope&) = delete;
};
#endif

// Keeps the exception of the fast call that just failed on this thread.
void KeepFastException(std::exception_ptr e) noexcept;
// lua_CFunction (upvalue 1: the function's name): raises the kept exception as the checked path does.
int RaiseFastException(lua_State* L);

// What the FFI declaration and the wrapper need to know of a parameter or result.
template <typename A>
struct FastType {
    static constexpr bool kEligible = false;
};
template <typename A>
requires(std::is_arithmetic_v<A> && !std::is_same_v<A, bool>) struct FastType<A> {
    static constexpr bool kEligible = true;
    using C = double;
    static constexpr char kKind = 'n';
    static constexpr const char* kDecl = "double";
    // The checked conversion's rules: integers must be whole and in range.
    static bool Fits(double n) noexcept {
        if constexpr (std::is_integral_v<A>) {
            return FitsInteger<A>(n);
        } else {
            return true;
        }
    }
};
template <>
struct FastType<bool> {
    static constexpr bool kEligible = true;
    using C = bool;
    static constexpr char kKind = 'b';
    static constexpr const char* kDecl = "bool";
    static bool Fits(bool) noexcept { return true; }
};

// A result may also be nothing.
template <typename R>
struct FastReturn {
    using C = typename FastType<R>::C;
    static constexpr const char* kDecl = FastType<R>::kDecl;
};
template <>
struct FastReturn<void> {
    using C = void;
    static constexpr const char* kDecl = "void";
};

template <typename R>
constexpr bool kFastResult = std::is_void_v<R> || FastType<R>::kEligible;

template <typename Args>
struct FastArgs;
template <typename... A>
struct FastArgs<std::tuple<A...>> {
    // By value only: a reference parameter (even const double&) is not a plain argument.
    static constexpr bool kEligible =
        ((!std::is_reference_v<A> && FastType<std::remove_cv_t<A>>::kEligible) && ...);
};

// A member function of T (or of a base of T) that the FFI can call.
template <typename T, auto F>
constexpr bool kFastEligible = [] {
    if constexpr (!std::is_member_function_pointer_v<decltype(F)> || std::is_void_v<T>) {
        return false;
    } else {
        using Traits = FunctionTraits<decltype(F)>;
        using R = typename Traits::Return;
        return kFastResult<std::remove_cv_t<R>> && !std::is_reference_v<R> &&
               FastArgs<typename Traits::Args>::kEligible;
    }
}();

// The object in the box as T, or nullptr when the fast call must not run (see above).
template <typename T>
T* FastSelf(void* payload) noexcept {
    auto* box = static_cast<Box*>(payload);
    if (box->magic != Box::kMagic) return nullptr;
    if (box->ownership == Ownership::Engine && box->Destroyed()) return nullptr;
    const TypeInfo& wanted = TypeOf<T>();
    return static_cast<T*>(box->type == &wanted ? box->ptr : CastBox(*box, wanted));
}

template <typename T, auto F, typename R, typename Args>
struct FastTrampoline;
template <typename T, auto F, typename R, typename... A>
struct FastTrampoline<T, F, R, std::tuple<A...>> {
    using Result = typename FastReturn<std::remove_cv_t<R>>::C;

    static Result Call(void* payload, typename FastType<std::remove_cv_t<A>>::C... args,
                       std::int32_t* status) noexcept {
        T* self = FastSelf<T>(payload);
        if (!self || !(FastType<std::remove_cv_t<A>>::Fits(args) && ...)) {
            *status = kFastRefused;
            return Result();
        }
        try {
            [[maybe_unused]] FastCallScope scope;
            if constexpr (std::is_void_v<R>) {
                (self->*F)(static_cast<A>(args)...);
            } else {
                return static_cast<Result>((self->*F)(static_cast<A>(args)...));
            }
        } catch (...) {
            KeepFastException(std::current_exception());
            *status = kFastThrew;
        }
        return Result();
    }

    // "double (*)(void*, double, int32_t*)"
    static std::string Declaration() {
        std::string decl = FastReturn<std::remove_cv_t<R>>::kDecl;
        decl += " (*)(void*";
        ((decl += ", ", decl += FastType<std::remove_cv_t<A>>::kDecl), ...);
        return decl + ", int32_t*)";
    }
    // One letter per argument ('n' number, 'b' boolean), then 'v' (no result) or 'r'; a getter's have
    // '=' in front (fast_call.cpp).
    static std::string Kinds() {
        std::string kinds{FastType<std::remove_cv_t<A>>::kKind...};
        return kinds + (std::is_void_v<R> ? 'v' : 'r');
    }
};

struct FastFunction {
    void* address;  // the trampoline
    std::string declaration;
    std::string kinds;
};

template <typename T, auto F>
FastFunction FastFunctionOf() {
    using Traits = FunctionTraits<decltype(F)>;
    using Trampoline = FastTrampoline<T, F, typename Traits::Return, typename Traits::Args>;
    return {reinterpret_cast<void*>(&Trampoline::Call), Trampoline::Declaration(), Trampoline::Kinds()};
}

// table[name] = the fast wrapper of `fast` for instances of `record`'s class while the JIT is on,
// else the C closure of `checked` (as SetFunction makes it); both kept for jit.on / jit.off.
void SetFastFunction(lua_State* L, const ClassRecord& record, int tableRef, const char* name,
                     lua_CFunction checked, const FastFunction& fast, const std::string& fullName);

// Instances of `derived` (a class derived from `base`) are accepted by the fast functions of `base`
// and of its bases.
void AcceptDerived(lua_State* L, const ClassRecord& derived, const TypeInfo& base);

// The Lua side: the wrapper maker, the status slot and the jit.on / jit.off hooks (at state start).
void InstallFastCalls(lua_State* L, StateData& data);

}  // namespace LuaBind
