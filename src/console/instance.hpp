#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/object.hpp"

namespace Core::Log {

// What an instance handler's object is made of. Native objects use the holders below; other
// kinds of object (a script table) bring their own holder with their own identity.
class InstanceHolder {
  public:
    virtual ~InstanceHolder() = default;
    // The object, or nullptr once it is gone (a destroyed engine object).
    virtual void* Get() const = 0;
    // The static type the object was registered as; Instance::As checks against it.
    virtual const std::type_info& StaticType() const = 0;
    virtual bool Equals(const InstanceHolder& other) const = 0;
    virtual std::size_t Hash() const = 0;
};

// The object a handler runs on, or none. Two instances are equal when they denote the same object.
// Engine objects are held weakly: once destroyed the instance is absent and its handlers are skipped.
// Any other native object is held by address; whoever registers it removes its commands before it
// goes away.
class Instance {
  public:
    Instance() = default;
    explicit Instance(std::shared_ptr<const InstanceHolder> holder) : holder_(std::move(holder)) {}

    template <typename T>
    static Instance Of(T* object);
    // An instance that keeps `object` alive for as long as a handler holds it.
    template <typename T>
    static Instance Owning(std::shared_ptr<T> object);

    // False for none and for a destroyed engine object.
    bool IsPresent() const { return holder_ && holder_->Get() != nullptr; }
    bool IsNone() const noexcept { return !holder_; }
    // The object as the exact type it was registered as, or nullptr.
    template <typename T>
    T* As() const {
        if (!holder_ || holder_->StaticType() != typeid(T)) return nullptr;
        return static_cast<T*>(holder_->Get());
    }
    const InstanceHolder* Holder() const noexcept { return holder_.get(); }

    friend bool operator==(const Instance& a, const Instance& b) {
        if (!a.holder_ || !b.holder_) return !a.holder_ && !b.holder_;
        return a.holder_->Equals(*b.holder_);
    }
    std::size_t Hash() const { return holder_ ? holder_->Hash() : 0; }

  private:
    std::shared_ptr<const InstanceHolder> holder_;
};

namespace Detail {

// The address that identifies an object whatever base it is seen through.
template <typename T>
const void* IdentityOf(T* object) {
    if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<const void*>(object);
    } else {
        return static_cast<const void*>(object);
    }
}

// Native holders compare by the object's address, whichever holder kind holds it.
class IdentityHolder : public InstanceHolder {
  public:
    explicit IdentityHolder(const void* identity) : identity_(identity) {}
    bool Equals(const InstanceHolder& other) const override {
        auto* o = dynamic_cast<const IdentityHolder*>(&other);
        return o && o->identity_ == identity_;
    }
    std::size_t Hash() const override { return std::hash<const void*>()(identity_); }

  private:
    const void* identity_;
};

template <typename T>
class PointerHolder final : public IdentityHolder {
  public:
    explicit PointerHolder(T* object) : IdentityHolder(IdentityOf(object)), object_(object) {}
    void* Get() const override { return object_; }
    const std::type_info& StaticType() const override { return typeid(T); }

  private:
    T* object_;
};

// An engine object, held weakly so that a destroyed object reads as absent.
template <typename T>
class EngineObjectHolder final : public IdentityHolder {
  public:
    explicit EngineObjectHolder(T* object) : IdentityHolder(IdentityOf(object)), handle_(object) {}
    void* Get() const override { return handle_.Get(); }
    const std::type_info& StaticType() const override { return typeid(T); }

  private:
    Engine::Handle<T> handle_;
};

// An object the instance owns: the state of a capturing callable.
template <typename T>
class OwnedHolder final : public IdentityHolder {
  public:
    explicit OwnedHolder(std::shared_ptr<T> object)
        : IdentityHolder(object.get()), object_(std::move(object)) {}
    void* Get() const override { return object_.get(); }
    const std::type_info& StaticType() const override { return typeid(T); }

  private:
    std::shared_ptr<T> object_;
};

}  // namespace Detail

template <typename T>
Instance Instance::Of(T* object) {
    static_assert(!std::is_const_v<T>, "an instance is called through a non-const pointer");
    if (!object) return Instance();
    if constexpr (std::is_base_of_v<Engine::Object, T>) {
        return Instance(std::make_shared<const Detail::EngineObjectHolder<T>>(object));
    } else {
        return Instance(std::make_shared<const Detail::PointerHolder<T>>(object));
    }
}

template <typename T>
Instance Instance::Owning(std::shared_ptr<T> object) {
    if (!object) return Instance();
    return Instance(std::make_shared<const Detail::OwnedHolder<T>>(std::move(object)));
}

}  // namespace Core::Log
