#pragma once

#include <lua.hpp>

#include <string>
#include <string_view>
#include <type_traits>

#include "luabind/class_tables.hpp"
#include "luabind/event_binding.hpp"
#include "luabind/state.hpp"
#include "luabind/state_data.hpp"
#include "luabind/thunks.hpp"

namespace LuaBind {

// Registers a class under a module path:
//
//   LuaBind::ClassBuilder<Core::Net::Remote>(state, "Core.Net", "Remote")
//       .Constructor<std::string>()              // Remote.New(name)
//       .Method<&Core::Net::Remote::Connect>("Connect")
//       .Property<&Core::Net::Remote::Name>("Name");                   // read-only
//   LuaBind::ClassBuilder<Core::LocalStorage>(state, "Core", "LocalStorage")     // static library
//       .Function<&Core::LocalStorage::SetStorage>("SetStorage");
//
// Property<G> / Property<G, S>: G and S are member functions, data members, or (static properties)
// free functions. Event<E>: an Engine::Event member (see event_binding.hpp). Base<B>() makes B's
// members reachable (B registered first). Registering the same class again adds to it.
template <typename T>
class ClassBuilder {
  public:
    ClassBuilder(LuaState& state, std::string_view module, std::string_view name) : L_(state.L()) {
        if constexpr (std::is_void_v<T>) {
            record_ = &CreateClass(L_, module, name, nullptr, &own_);
        } else {
            record_ = &CreateClass(L_, module, name, &TypeOf<T>(), nullptr);
        }
    }

    ClassBuilder(const ClassBuilder&) = delete;
    ClassBuilder& operator=(const ClassBuilder&) = delete;

    const ClassRecord& Record() const noexcept { return *record_; }

    template <typename B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        TypeInfo& info = TypeOf<T>();
        info.base = &TypeOf<B>();
        info.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        const ClassRecord& base = LuaState::From(L_).Data().classes[&TypeOf<B>()];
        LinkBase(L_, *record_, base);
        return *this;
    }

    template <typename... A>
    ClassBuilder& Constructor() {
        static_assert(!std::is_base_of_v<Engine::Object, T>, "engine objects are not created with New");
        SetFunction(L_, record_->classTable, "New", ConstructorThunk<T, A...>, Member("New"));
        return *this;
    }

    template <auto F>
    ClassBuilder& Function(const char* name) {
        SetFunction(L_, record_->classTable, name, FunctionThunk<F>, Member(name));
        return *this;
    }
    // Several C++ forms under one name (all static functions, or all methods): the first form whose
    // parameters take the arguments runs.
    template <auto... Forms>
    ClassBuilder& Overloads(const char* name) {
        constexpr bool methods = (std::is_member_function_pointer_v<decltype(Forms)> && ...);
        if constexpr (methods)
            SetFunction(L_, record_->methods, name, OverloadThunk<T, Forms...>, Member(name));
        SetFunction(L_, record_->classTable, name, OverloadThunk<T, Forms...>, Member(name));
        return *this;
    }
    ClassBuilder& RawFunction(const char* name, lua_CFunction f) {
        SetFunction(L_, record_->classTable, name, f, Member(name));
        return *this;
    }
    // A function making the host callback type C from (function [, self]).
    template <typename C>
    ClassBuilder& CallbackMaker(const char* name) {
        SetFunction(L_, record_->classTable, name, CallbackMakerThunk<C>, Member(name));
        return *this;
    }

    // Also reachable from the class table, as Class.Method(object, ...). F is a member function, or a
    // free function whose first parameter (T& or T*) is the object.
    template <auto F>
    ClassBuilder& Method(const char* name) {
        constexpr lua_CFunction thunk = MethodThunkOf<F>();
        SetFunction(L_, record_->methods, name, thunk, Member(name));
        SetFunction(L_, record_->classTable, name, thunk, Member(name));
        return *this;
    }

    template <auto G>
    ClassBuilder& Property(const char* name) {
        AddGetter<G>(name);
        return *this;
    }
    template <auto G, auto S>
    ClassBuilder& Property(const char* name) {
        AddGetter<G>(name);
        AddSetter<S>(name);
        return *this;
    }

    template <auto E>
    ClassBuilder& Event(const char* name) {
        const bool isStatic = EventMember<T, E>::kStatic;
        SetFunction(L_, isStatic ? record_->staticGetters : record_->getters, name, EventDetail::Get<T, E>,
                    Member(name));
        if (!isStatic) UseGetters(L_, *record_);
        return *this;
    }

  private:
    template <auto F>
    static constexpr lua_CFunction MethodThunkOf() {
        if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
            return MethodThunk<T, F>;
        } else {
            return FreeMethodThunk<T, F>;
        }
    }

    std::string Member(const char* name) const { return record_->fullName + "." + name; }

    template <auto G>
    void AddGetter(const char* name) {
        using P = decltype(G);
        if constexpr (std::is_member_object_pointer_v<P>) {
            SetFunction(L_, record_->getters, name, FieldGetThunk<T, G>, Member(name));
            UseGetters(L_, *record_);
        } else if constexpr (std::is_member_function_pointer_v<P>) {
            SetFunction(L_, record_->getters, name, MethodThunk<T, G>, Member(name));
            UseGetters(L_, *record_);
        } else {
            SetFunction(L_, record_->staticGetters, name, FunctionThunk<G>, Member(name));
        }
    }
    template <auto S>
    void AddSetter(const char* name) {
        using P = decltype(S);
        if constexpr (std::is_member_object_pointer_v<P>) {
            SetFunction(L_, record_->setters, name, FieldSetThunk<T, S>, Member(name));
        } else if constexpr (std::is_member_function_pointer_v<P>) {
            SetFunction(L_, record_->setters, name, MethodThunk<T, S>, Member(name));
        } else {
            SetFunction(L_, record_->staticSetters, name, FunctionThunk<S>, Member(name));
        }
    }

    lua_State* L_;
    ClassRecord own_;
    ClassRecord* record_ = nullptr;
};

// A static library: a class table of static functions, with no instances.
using Library = ClassBuilder<void>;

}  // namespace LuaBind
