#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "base/exceptions.hpp"

namespace Engine {

template <typename Signature>
class Delegate;

// A callable with identity, so that handlers can be compared and removed again:
// - Bind(object, &Class::Method) equals any other binding of the same object and method;
// - a plain function pointer equals another delegate of the same function;
// - any other callable (a lambda, a std::function) equals only copies of the delegate made from it.
// Invoking an empty delegate raises NullReferenceException.
template <typename R, typename... A>
class Delegate<R(A...)> {
  public:
    using FunctionPointer = R (*)(A...);

    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                      std::is_invocable_r_v<R, F&, A...>>>
    Delegate(F&& callable) {
        using Decayed = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Decayed> && std::is_function_v<std::remove_pointer_t<Decayed>>) {
            if (callable == nullptr) return;
            SetKey(static_cast<FunctionPointer>(callable));
            invoke_ = &CallFunction;
        } else {
            shared_ = std::make_shared<const std::function<R(A...)>>(std::forward<F>(callable));
            const void* identity = shared_.get();
            SetKey(identity);
            invoke_ = &CallShared;
        }
    }

    template <typename C, typename M>
    static Delegate Bind(C* object, M method) {
        Delegate d;
        d.target_ = object;
        d.SetKey(method);
        if constexpr (std::is_trivially_copyable_v<M>) {
            d.invoke_ = &CallMethod<C, M>;
        } else {
            // A "method" object with state of its own (it may own what it calls) is kept alive in
            // shared storage; its bytes are still the key.
            d.shared_ = std::make_shared<const std::function<R(A...)>>(
                [object, method](A... args) -> R { return (object->*method)(std::forward<A>(args)...); });
            d.invoke_ = &CallShared;
        }
        return d;
    }

    R operator()(A... args) const {
        if (!invoke_) throw NullReferenceException();
        return invoke_(*this, std::forward<A>(args)...);
    }

    explicit operator bool() const noexcept { return invoke_ != nullptr; }
    const void* Target() const noexcept { return target_; }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
        if (!a.invoke_ || !b.invoke_) return !a.invoke_ && !b.invoke_;
        return a.target_ == b.target_ && a.key_ == b.key_;
    }

    std::size_t Hash() const noexcept {
        if (!invoke_) return 0;
        std::size_t h = std::hash<const void*>()(target_);
        for (unsigned char c : key_)
            h = h * 131 + c;
        return h;
    }

  private:
    template <typename K>
    void SetKey(const K& key) {
        static_assert(sizeof(K) <= sizeof(key_), "method key too large");
        key_.fill(0);
        std::memcpy(key_.data(), &key, sizeof(K));
    }
    template <typename K>
    K KeyAs() const noexcept {
        static_assert(std::is_trivially_copyable_v<K>);
        K key;
        std::memcpy(&key, key_.data(), sizeof(K));
        return key;
    }

    static R CallFunction(const Delegate& d, A... args) {
        return d.KeyAs<FunctionPointer>()(std::forward<A>(args)...);
    }
    template <typename C, typename M>
    static R CallMethod(const Delegate& d, A... args) {
        C* object = static_cast<C*>(const_cast<void*>(d.target_));
        return (object->*d.KeyAs<M>())(std::forward<A>(args)...);
    }
    static R CallShared(const Delegate& d, A... args) { return (*d.shared_)(std::forward<A>(args)...); }

    // Plain functions and bound methods live inline (the key is the function or method pointer), so
    // copying such a delegate touches no shared count; only other callables are held in shared storage.
    R (*invoke_)(const Delegate&, A...) = nullptr;
    std::shared_ptr<const std::function<R(A...)>> shared_;
    const void* target_ = nullptr;
    std::array<unsigned char, 16> key_{};
};

}  // namespace Engine

template <typename Signature>
struct std::hash<Engine::Delegate<Signature>> {
    std::size_t operator()(const Engine::Delegate<Signature>& d) const noexcept { return d.Hash(); }
};
