#pragma once

#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/delegate.hpp"
#include "base/function_traits.hpp"
#include "console/method_descriptor.hpp"

namespace Core::Log {

namespace Detail {

[[noreturn]] void ThrowArgumentMismatch(const Value& value, Type wanted);
[[noreturn]] void ThrowParameterCount(std::size_t expected, std::size_t given);
[[noreturn]] void ThrowTargetMismatch(const std::type_info& wanted, const Instance& target);
std::vector<ParameterDescriptor> MakeParameters(std::initializer_list<Type> types,
                                                std::vector<std::string> names);

template <typename T, typename Variant>
struct IsAlternative;
template <typename T, typename... Ts>
struct IsAlternative<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};

// How a value is stored for a parameter type: `long long` in the 64-bit payload, and so on.
template <typename T>
using StoredAs =
    std::conditional_t<std::is_same_v<T, long long>, std::int64_t,
                       std::conditional_t<std::is_same_v<T, unsigned long long>, std::uint64_t, T>>;

// Converts a console value to the C++ parameter type T. A none value gives T's zero value (nullptr
// for nodes and components); a value of another type raises an argument error, as happens when
// several handlers of one command take different parameter types.
template <typename T>
struct ArgumentOf {
    static T From(const Value& v) {
        if constexpr (std::is_enum_v<T>) {
            if (v.IsNone()) return T{};
            if (v.GetType() != Type::Of<T>()) ThrowArgumentMismatch(v, Type::Of<T>());
            return static_cast<T>(static_cast<std::underlying_type_t<T>>(v.GetEnumValue()));
        } else if constexpr (std::is_pointer_v<T> &&
                             std::is_base_of_v<Engine::Component,
                                               std::remove_cv_t<std::remove_pointer_t<T>>>) {
            if (v.IsNone()) return nullptr;
            Engine::Component* c = v.GetComponent();
            auto* typed = dynamic_cast<T>(c);
            if (!v.GetType().IsComponent() || (c && !typed)) ThrowArgumentMismatch(v, Type::Of<T>());
            return typed;
        } else if constexpr (std::is_same_v<T, Engine::Node*>) {
            if (v.IsNone()) return nullptr;
            if (v.GetType().Kind() != TypeKind::SceneNode) ThrowArgumentMismatch(v, Type::Of<T>());
            return v.GetNode();
        } else if constexpr (IsAlternative<StoredAs<T>, Value::Payload>::value) {
            if (v.IsNone()) return T{};
            const auto* p = v.TryGet<StoredAs<T>>();
            if (!p || v.GetType() != Type::Of<T>()) ThrowArgumentMismatch(v, Type::Of<T>());
            return static_cast<T>(*p);
        } else {
            ThrowArgumentMismatch(v, Type::Of<T>());
        }
    }
};

template <typename Container>
Container ElementsOf(const Value& v) {
    using E = typename Container::value_type;
    Container out;
    if (v.IsNone()) return out;
    if (v.GetType() != Type::Of<Container>()) ThrowArgumentMismatch(v, Type::Of<Container>());
    for (const Value& e : v.GetElements())
        out.push_back(ArgumentOf<E>::From(e));
    return out;
}

template <typename E, typename A>
struct ArgumentOf<std::vector<E, A>> {
    static std::vector<E, A> From(const Value& v) { return ElementsOf<std::vector<E, A>>(v); }
};

template <typename E, typename A>
struct ArgumentOf<std::list<E, A>> {
    static std::list<E, A> From(const Value& v) { return ElementsOf<std::list<E, A>>(v); }
};

template <typename A>
constexpr bool IsPassable = !std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>;

template <typename... A, typename Call, std::size_t... I>
void CallWith(Call&& call, [[maybe_unused]] std::span<const Value> args, std::index_sequence<I...>) {
    static_assert((IsPassable<A> && ...), "console handler parameters are taken by value or const reference");
    call(ArgumentOf<std::remove_cvref_t<A>>::From(args[I])...);
}

template <typename Tuple>
struct ParameterTypes;
template <typename... A>
struct ParameterTypes<std::tuple<A...>> {
    static std::vector<ParameterDescriptor> Make(std::vector<std::string> names) {
        return MakeParameters({Type::Of<A>()...}, std::move(names));
    }
};

// Shared by every native descriptor: the parameter list, the static flag and the text form.
class NativeMethod : public MethodDescriptor {
  public:
    std::vector<ParameterDescriptor> GetParameters() const override { return parameters_; }
    bool IsStatic() const override { return isStatic_; }
    std::string ToString() const override;

  protected:
    NativeMethod(std::vector<ParameterDescriptor> parameters, bool isStatic, std::string name)
        : parameters_(std::move(parameters)), isStatic_(isStatic), name_(std::move(name)) {}
    void CheckCount(std::span<const Value> args) const {
        if (args.size() != parameters_.size()) ThrowParameterCount(parameters_.size(), args.size());
    }

  private:
    std::vector<ParameterDescriptor> parameters_;
    bool isStatic_;
    std::string name_;
};

// A free or static member function; equal to any descriptor of the same function.
template <typename R, typename... A>
class FunctionMethod final : public NativeMethod {
  public:
    using Function = R (*)(A...);
    FunctionMethod(Function fn, std::vector<std::string> names, std::string name)
        : NativeMethod(MakeParameters({Type::Of<A>()...}, std::move(names)), true, std::move(name)),
          fn_(fn) {}

    void Invoke(const Instance&, std::span<const Value> args) const override {
        CheckCount(args);
        CallWith<A...>(fn_, args, std::index_sequence_for<A...>());
    }
    bool Equals(const MethodDescriptor& other) const override {
        auto* o = dynamic_cast<const FunctionMethod*>(&other);
        return o && o->fn_ == fn_;
    }
    std::size_t Hash() const override { return std::hash<Function>()(fn_); }

  private:
    Function fn_;
};

// A member function; equal to any descriptor of the same member function, whatever class it was
// found through and whatever object it is registered with.
template <typename Pm>
class MemberMethodBase : public NativeMethod {
  public:
    using Class = typename Engine::FunctionTraits<Pm>::Class;
    using Args = typename Engine::FunctionTraits<Pm>::Args;

    bool Equals(const MethodDescriptor& other) const override {
        auto* o = dynamic_cast<const MemberMethodBase*>(&other);
        return o && o->pm_ == pm_;
    }
    std::size_t Hash() const override {
        unsigned char bytes[sizeof(Pm)];
        std::memcpy(bytes, &pm_, sizeof(Pm));
        std::size_t h = typeid(Class).hash_code();
        for (unsigned char b : bytes)
            h = h * 131 + b;
        return h;
    }

  protected:
    MemberMethodBase(Pm pm, std::vector<std::string> names, std::string name)
        : NativeMethod(ParameterTypes<Args>::Make(std::move(names)), false, std::move(name)), pm_(pm) {}

    Pm pm_;
};

// Called on an instance registered as exactly `Target`, the class the method was found through
// (its own class or one derived from it).
template <typename Pm, typename Target>
class MemberMethod final : public MemberMethodBase<Pm> {
  public:
    using Base = MemberMethodBase<Pm>;
    static_assert(std::is_base_of_v<typename Base::Class, Target>, "the target class must have the method");

    MemberMethod(Pm pm, std::vector<std::string> names, std::string name)
        : Base(pm, std::move(names), std::move(name)) {}

    void Invoke(const Instance& target, std::span<const Value> args) const override {
        this->CheckCount(args);
        Target* object = target.As<Target>();
        if (!object) ThrowTargetMismatch(typeid(Target), target);
        Call(object, args, static_cast<typename Base::Args*>(nullptr));
    }

  private:
    template <typename... A>
    void Call(Target* object, std::span<const Value> args, std::tuple<A...>*) const {
        CallWith<A...>([&](auto&&... a) { (object->*(this->pm_))(std::forward<decltype(a)>(a)...); }, args,
                       std::index_sequence_for<A...>());
    }
};

template <typename T>
struct IsStdFunction : std::false_type {};
template <typename Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};

// The function a std::function holds, or nullptr when it holds something else.
template <typename R, typename... A>
auto FunctionPointerOf(const std::function<R(A...)>& f) -> R (*)(A...) {
    auto* p = f.template target<R (*)(A...)>();
    return p ? *p : nullptr;
}

// What tells the methods of function objects of one class apart: nothing for a lambda (its class is
// its method, one per lambda expression); for a std::function, the type of the callable it holds.
template <typename F>
const std::type_info* MethodKeyOf(const F& callable) {
    if constexpr (IsStdFunction<F>::value) {
        return &callable.target_type();
    } else {
        return &typeid(F);
    }
}

// A function object (a lambda, a std::function). Its method is its class, or for a std::function the
// class of the callable it holds: a capture-less lambda runs without an object; one with state runs on
// its own copy, which the registration keeps as the handler's instance (ClosureHolder).
template <typename F>
class ClosureMethod final : public NativeMethod {
  public:
    using Args = typename Engine::FunctionTraits<decltype(&F::operator())>::Args;
    static constexpr bool STATELESS = std::is_empty_v<F>;

    ClosureMethod(std::shared_ptr<F> stateless, const std::type_info& key, std::vector<std::string> names)
        : NativeMethod(ParameterTypes<Args>::Make(std::move(names)), STATELESS, {}),
          stateless_(std::move(stateless)),
          key_(&key) {}

    void Invoke(const Instance& target, std::span<const Value> args) const override {
        CheckCount(args);
        F* f = STATELESS ? stateless_.get() : target.As<F>();
        if (!f) ThrowTargetMismatch(typeid(F), target);
        Call(*f, args, static_cast<Args*>(nullptr));
    }
    bool Equals(const MethodDescriptor& other) const override {
        auto* o = dynamic_cast<const ClosureMethod*>(&other);
        return o && *o->key_ == *key_;
    }
    std::size_t Hash() const override { return typeid(F).hash_code() * 131 + key_->hash_code(); }

  private:
    template <typename... A>
    static void Call(F& f, std::span<const Value> args, std::tuple<A...>*) {
        CallWith<A...>(f, args, std::index_sequence_for<A...>());
    }

    std::shared_ptr<F> stateless_;
    const std::type_info* key_;
};

// The state of a capturing callable, owned by its handler. Two holders are the same instance when the
// states are the same: a closure that can be copied byte for byte (captures of numbers, pointers and
// references) is compared by its bytes, so the same callable registered twice is one handler; any other
// state (a captured std::string, a std::function) is its own instance at every registration.
template <typename F>
class ClosureHolder final : public InstanceHolder {
  public:
    static constexpr bool BY_VALUE = std::is_trivially_copyable_v<F> && !IsStdFunction<F>::value;

    explicit ClosureHolder(F callable) {
        std::memset(storage_, 0, sizeof storage_);  // padding bytes compare equal
        new (storage_) F(std::move(callable));
    }
    ~ClosureHolder() override { Object()->~F(); }
    ClosureHolder(const ClosureHolder&) = delete;
    ClosureHolder& operator=(const ClosureHolder&) = delete;

    void* Get() const override { return const_cast<F*>(Object()); }
    const std::type_info& StaticType() const override { return typeid(F); }
    bool Equals(const InstanceHolder& other) const override {
        if (&other == this) return true;
        auto* o = dynamic_cast<const ClosureHolder*>(&other);
        return BY_VALUE && o && std::memcmp(o->storage_, storage_, sizeof storage_) == 0;
    }
    std::size_t Hash() const override {
        if constexpr (!BY_VALUE) return std::hash<const void*>()(this);
        std::size_t h = typeid(F).hash_code();
        for (unsigned char b : storage_)
            h = h * 131 + b;
        return h;
    }

  private:
    const F* Object() const noexcept { return std::launder(reinterpret_cast<const F*>(storage_)); }
    alignas(F) unsigned char storage_[sizeof(F)];
};

// An engine delegate: its own identity (the bound object and method, or the function) is the
// method's, so the same delegate registers once and an equal one removes it.
template <typename R, typename... A>
class DelegateMethod final : public NativeMethod {
  public:
    DelegateMethod(Engine::Delegate<R(A...)> d, std::vector<std::string> names)
        : NativeMethod(MakeParameters({Type::Of<A>()...}, std::move(names)), true, "<delegate>"),
          d_(std::move(d)) {}

    void Invoke(const Instance&, std::span<const Value> args) const override {
        CheckCount(args);
        CallWith<A...>(d_, args, std::index_sequence_for<A...>());
    }
    bool Equals(const MethodDescriptor& other) const override {
        auto* o = dynamic_cast<const DelegateMethod*>(&other);
        return o && o->d_ == d_;
    }
    std::size_t Hash() const override { return d_.Hash(); }

  private:
    Engine::Delegate<R(A...)> d_;
};

template <typename T>
struct IsDelegate : std::false_type {};
template <typename Signature>
struct IsDelegate<Engine::Delegate<Signature>> : std::true_type {};

template <typename R, typename... A>
MethodPtr MakeDelegateMethod(Engine::Delegate<R(A...)> d, std::vector<std::string> names) {
    if (!d) return nullptr;
    return std::make_shared<const DelegateMethod<R, A...>>(std::move(d), std::move(names));
}

}  // namespace Detail

// A descriptor and the object it runs on, as made from a callable.
struct BoundMethod {
    MethodPtr method;
    Instance instance;
};

// A descriptor for a free or static member function.
template <typename R, typename... A>
MethodPtr MakeFunction(R (*fn)(A...), std::vector<std::string> names = {}, std::string name = {}) {
    return std::make_shared<const Detail::FunctionMethod<R, A...>>(fn, std::move(names), std::move(name));
}

// A descriptor for a free function, a static member function, an engine delegate or a function
// object (a lambda, a std::function), with parameter names (the missing ones are "arg0", "arg1", ...).
// Identity, as the registry compares handlers: a function is its address and a delegate its own
// identity; a lambda's method is its lambda expression and its instance the state it captured (see
// ClosureHolder); a std::function holding a function pointer is that function, any other's method is
// the class of the callable it holds. An empty delegate or std::function gives no method.
template <typename F>
BoundMethod MakeMethod(F&& callable, std::vector<std::string> names = {}, std::string name = {}) {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
        return {MakeFunction(static_cast<D>(callable), std::move(names), std::move(name)), Instance()};
    } else if constexpr (Detail::IsDelegate<D>::value) {
        return {Detail::MakeDelegateMethod(D(std::forward<F>(callable)), std::move(names)), Instance()};
    } else {
        static_assert(!std::is_member_function_pointer_v<D>,
                      "a member function needs its object: use MakeMemberMethod");
        static_assert(std::is_class_v<D>, "a console handler is a function or a function object");
        if constexpr (Detail::IsStdFunction<D>::value) {
            if (!callable) return {nullptr, Instance()};
            if (auto fn = Detail::FunctionPointerOf(callable))
                return MakeMethod(fn, std::move(names), std::move(name));
        }
        const std::type_info& key = *Detail::MethodKeyOf(callable);
        if constexpr (std::is_empty_v<D>) {
            auto copy = std::make_shared<D>(std::forward<F>(callable));
            return {std::make_shared<const Detail::ClosureMethod<D>>(std::move(copy), key, std::move(names)),
                    Instance()};
        } else {
            auto method = std::make_shared<const Detail::ClosureMethod<D>>(nullptr, key, std::move(names));
            return {method,
                    Instance(std::make_shared<const Detail::ClosureHolder<D>>(D(std::forward<F>(callable))))};
        }
    }
}

// A descriptor for a member function, called on instances registered as `Target` (by default the
// class that declares the method).
template <typename Target = void, typename Pm>
MethodPtr MakeMemberMethod(Pm method, std::vector<std::string> names = {}, std::string name = {}) {
    static_assert(std::is_member_function_pointer_v<Pm>, "MakeMemberMethod takes a member function");
    using T = std::conditional_t<std::is_void_v<Target>, typename Engine::FunctionTraits<Pm>::Class, Target>;
    return std::make_shared<const Detail::MemberMethod<Pm, T>>(method, std::move(names), std::move(name));
}

}  // namespace Core::Log
