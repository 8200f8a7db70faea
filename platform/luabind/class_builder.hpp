#pragma once

#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "luabind/api_record.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/event_binding.hpp"
#include "luabind/fast_call.hpp"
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
            record_ = &CreateClass(L_, module, name, nullptr);
        } else {
            record_ = &CreateClass(L_, module, name, &TypeOf<T>());
        }
        if (Api::Recording()) {
            const TypeInfo* type = nullptr;
            if constexpr (!std::is_void_v<T>) type = &TypeOf<T>();
            api_ = &Api::ClassNamed(module, name, type, std::is_void_v<T>);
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
        if (base.classTable == LUA_NOREF)
            throw std::logic_error("register the base class before " + record_->fullName);
        AddStep(L_, *record_, [record = record_, &base](lua_State* L) {
            LinkBase(L, *record, base);
            AcceptDerived(L, *record, TypeOf<B>());
        });
        if (api_) api_->base = &TypeOf<B>();
        return *this;
    }

    template <typename... A>
    ClassBuilder& Constructor() {
        static_assert(!std::is_base_of_v<Engine::Object, T>, "engine objects are not created with New");
        Set(&ClassRecord::classTable, "New", ConstructorThunk<T, A...>);
        if (api_) {
            Record("New", Api::Kind::Constructor, true,
                   {Api::MakeForm<std::shared_ptr<T>>(static_cast<std::tuple<A...>*>(nullptr))});
        }
        return *this;
    }

    template <auto F>
    ClassBuilder& Function(const char* name) {
        Set(&ClassRecord::classTable, name, FunctionThunk<F>);
        if (api_) Record(name, Api::Kind::Function, true, {Api::FormOf<FunctionTraits<decltype(F)>>()});
        return *this;
    }
    // Several C++ forms under one name (all static functions, or all methods): the first form whose
    // parameters take the arguments runs.
    template <auto... Forms>
    ClassBuilder& Overloads(const char* name) {
        constexpr bool methods = (std::is_member_function_pointer_v<decltype(Forms)> && ...);
        if constexpr (methods) Set(&ClassRecord::methods, name, OverloadThunk<T, Forms...>);
        Set(&ClassRecord::classTable, name, OverloadThunk<T, Forms...>);
        if (api_) {
            Record(name, methods ? Api::Kind::Method : Api::Kind::Function, !methods,
                   {Api::FormOf<FunctionTraits<decltype(Forms)>>()...});
        }
        return *this;
    }
    ClassBuilder& RawFunction(const char* name, lua_CFunction f) {
        Set(&ClassRecord::classTable, name, f);
        if (api_) Record(name, Api::Kind::Raw, true, {});
        return *this;
    }
    // A function making the host callback type C from (function [, self]).
    template <typename C>
    ClassBuilder& CallbackMaker(const char* name) {
        Set(&ClassRecord::classTable, name, CallbackMakerThunk<C>);
        if (api_) {
            Api::Form form{
                {Api::NameFn<LuaFunction>(), Api::NameFn<std::optional<LuaTable>>()}, Api::NameFn<C>(), 1};
            form.names = {"func", "self"};
            Record(name, Api::Kind::CallbackMaker, true, {form});
        }
        return *this;
    }

    // Also reachable from the class table, as Class.Method(object, ...). F is a member function, or a
    // free function whose first parameter (T& or T*) is the object.
    template <auto F>
    ClassBuilder& Method(const char* name) {
        constexpr lua_CFunction thunk = MethodThunkOf<F>();
        Set(&ClassRecord::methods, name, thunk);
        Set(&ClassRecord::classTable, name, thunk);
        if (api_) {
            constexpr bool member = std::is_member_function_pointer_v<decltype(F)>;
            Record(name, Api::Kind::Method, false, {Api::FormOf<FunctionTraits<decltype(F)>, !member>()});
        }
        return *this;
    }

    // As Method, for a member function whose parameters and result are numbers or booleans (or no
    // result) and that does not call into Lua: with the JIT on, calls compile to a direct call through
    // LuaJIT's FFI (fast_call.hpp). Every error is the one Method gives.
    template <auto F>
    ClassBuilder& FastMethod(const char* name) {
        static_assert(kFastEligible<T, F>, "FastMethod takes a member function of numbers and booleans");
        const FastFunction fast = FastFunctionOf<T, F>();
        SetFast(&ClassRecord::methods, name, MethodThunk<T, F>, fast);
        SetFast(&ClassRecord::classTable, name, MethodThunk<T, F>, fast);
        if (api_) Record(name, Api::Kind::Method, false, {Api::FormOf<FunctionTraits<decltype(F)>, false>()});
        return *this;
    }
    // As Property, with a getter called as FastMethod calls (a member function without parameters).
    template <auto G>
    ClassBuilder& FastProperty(const char* name) {
        AddFastGetter<G>(name);
        if (api_) RecordProperty<G>(name, false);
        return *this;
    }
    template <auto G, auto S>
    ClassBuilder& FastProperty(const char* name) {
        AddFastGetter<G>(name);
        AddSetter<S>(name);
        if (api_) RecordProperty<G>(name, true);
        return *this;
    }

    template <auto G>
    ClassBuilder& Property(const char* name) {
        AddGetter<G>(name);
        if (api_) RecordProperty<G>(name, false);
        return *this;
    }
    template <auto G, auto S>
    ClassBuilder& Property(const char* name) {
        AddGetter<G>(name);
        AddSetter<S>(name);
        if (api_) RecordProperty<G>(name, true);
        return *this;
    }

    template <auto E>
    ClassBuilder& Event(const char* name) {
        const bool isStatic = EventMember<T, E>::kStatic;
        Set(isStatic ? &ClassRecord::staticGetters : &ClassRecord::getters, name, EventDetail::Get<T, E>);
        if (!isStatic) UseInstanceGetters();
        if (api_) {
            Api::Member member{
                name, Api::Kind::Event, isStatic, false, Api::NameFn<typename EventMember<T, E>::Handler>(),
                {}};
            last_ = name;
            lastHandler_ = Api::SignatureFn<typename EventMember<T, E>::Handler>();
            Api::AddMember(*api_, std::move(member));
        }
        return *this;
    }

    // Names the parameters of the member registered last, for the generated reference:
    // .Function<&LuaHttpUtil::Get>("Get").Params("url, func, self").
    ClassBuilder& Params(std::string_view names) {
        if (!api_ || last_.empty()) return *this;
        // An event's names are those of its handlers' parameters.
        if (lastHandler_) {
            Api::NameCallback(lastHandler_, names);
        } else {
            Api::NameParams(*api_, last_, names);
        }
        return *this;
    }
    // The LuaLS type of the result of the member registered last, where it is more than the C++ type
    // says: .Method<&GetChild>("GetChild").Returns("UIPkg.UIObject|UIPkg.UIComponent").
    ClassBuilder& Returns(std::string_view type) {
        if (api_ && !last_.empty()) Api::NameResult(*api_, last_, type);
        return *this;
    }
    // One line for the reference about the member registered last, or the class before any member.
    ClassBuilder& Doc(std::string_view text) {
        if (api_) Api::Describe(*api_, last_, text);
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

    void Record(const char* name, Api::Kind kind, bool isStatic, std::vector<Api::Form> forms) {
        last_ = name;
        lastHandler_ = nullptr;
        Api::AddMember(*api_, Api::Member{name, kind, isStatic, false, nullptr, std::move(forms)});
    }
    template <auto G>
    void RecordProperty(const char* name, bool writable) {
        using P = decltype(G);
        Api::TypeName type = nullptr;
        bool isStatic = false;
        if constexpr (std::is_member_object_pointer_v<P>) {
            type = Api::NameFn<typename MemberClass<P>::Type>();
        } else {
            type = Api::NameFn<typename FunctionTraits<P>::Return>();
            isStatic = !std::is_member_function_pointer_v<P> && !kFreeMember<G>;
        }
        last_ = name;
        lastHandler_ = nullptr;
        Api::AddMember(*api_, Api::Member{name, Api::Kind::Property, isStatic, writable, type, {}});
    }

    std::string Member(const char* name) const { return record_->fullName + "." + name; }

    // The registration steps, applied to the Lua tables when the class is first used (class_tables.hpp);
    // `table` names one of the class's tables, made by then.
    using Table = int ClassRecord::*;
    void Set(Table table, const char* name, lua_CFunction f) {
        AddStep(L_, *record_,
                [record = record_, table, name = std::string(name), f, full = Member(name)](lua_State* L) {
                    SetFunction(L, record->*table, name.c_str(), f, full);
                });
    }
    void SetSetterStep(Table table, const char* name, lua_CFunction f) {
        AddStep(L_, *record_,
                [record = record_, table, name = std::string(name), f, full = Member(name)](lua_State* L) {
                    SetSetter(L, record->*table, name.c_str(), f, full);
                });
    }
    void SetFast(Table table, const char* name, lua_CFunction checked, FastFunction fast) {
        AddStep(L_, *record_,
                [record = record_, table, name = std::string(name), checked, fast = std::move(fast),
                 full = Member(name)](lua_State* L) {
                    SetFastFunction(L, *record, record->*table, name.c_str(), checked, fast, full);
                });
    }
    void UseInstanceGetters() {
        AddStep(L_, *record_, [record = record_](lua_State* L) { UseGetters(L, *record); });
    }

    // A free function whose first parameter is the object (T&, const T& or T*): an instance member.
    template <auto F>
    static constexpr bool kFreeMember = [] {
        if constexpr (std::is_member_pointer_v<decltype(F)> || std::is_void_v<T>) {
            return false;
        } else {
            using Args = typename FunctionTraits<decltype(F)>::Args;
            if constexpr (std::tuple_size_v<Args> == 0) {
                return false;
            } else {
                using First = std::tuple_element_t<0, Args>;
                using Self = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<First>>>;
                return std::is_same_v<Self, T> && (std::is_reference_v<First> || std::is_pointer_v<First>);
            }
        }
    }();

    template <auto G>
    void AddGetter(const char* name) {
        using P = decltype(G);
        if constexpr (kFreeMember<G>) {
            Set(&ClassRecord::getters, name, FreeMethodThunk<T, G>);
            UseInstanceGetters();
        } else if constexpr (std::is_member_object_pointer_v<P>) {
            Set(&ClassRecord::getters, name, FieldGetThunk<T, G>);
            UseInstanceGetters();
        } else if constexpr (std::is_member_function_pointer_v<P>) {
            Set(&ClassRecord::getters, name, MethodThunk<T, G>);
            UseInstanceGetters();
        } else {
            Set(&ClassRecord::staticGetters, name, FunctionThunk<G>);
        }
    }
    template <auto G>
    void AddFastGetter(const char* name) {
        static_assert(
            kFastEligible<T, G> && std::tuple_size_v<typename FunctionTraits<decltype(G)>::Args> == 0,
            "FastProperty takes a member function without parameters giving a number or boolean");
        FastFunction getter = FastFunctionOf<T, G>();
        getter.kinds.insert(0, "=");  // called with self only, by __index
        SetFast(&ClassRecord::getters, name, MethodThunk<T, G>, std::move(getter));
        UseInstanceGetters();
    }
    template <auto S>
    void AddSetter(const char* name) {
        using P = decltype(S);
        if constexpr (kFreeMember<S>) {
            SetSetterStep(&ClassRecord::setters, name, FreeMethodThunk<T, S>);
        } else if constexpr (std::is_member_object_pointer_v<P>) {
            SetSetterStep(&ClassRecord::setters, name, FieldSetThunk<T, S>);
        } else if constexpr (std::is_member_function_pointer_v<P>) {
            SetSetterStep(&ClassRecord::setters, name, MethodThunk<T, S>);
        } else {
            SetSetterStep(&ClassRecord::staticSetters, name, FunctionThunk<S>);
        }
    }

    lua_State* L_;
    ClassRecord* record_ = nullptr;
    Api::Class* api_ = nullptr;            // set while the API is recorded
    std::string last_;                     // the member recorded last
    Api::TypeName lastHandler_ = nullptr;  // its handler shape, when it is an event
};

// A static library: a class table of static functions, with no instances.
using Library = ClassBuilder<void>;

}  // namespace LuaBind
