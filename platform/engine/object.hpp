#pragma once

#include <memory>
#include <string>

#include "base/exceptions.hpp"
#include "base/type_name.hpp"

namespace Engine {

// Base of every engine object (node, component, loaded asset). Objects are owned by the engine; code
// outside the owner holds them through Handle<T>, which tests empty once the object is destroyed.
class Object : public std::enable_shared_from_this<Object> {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    int GetInstanceID() const noexcept { return instanceId_; }
    const std::string& Name() const noexcept { return name_; }
    void Name(std::string name) { name_ = std::move(name); }
    bool IsDestroyed() const noexcept { return destroyed_; }

    // Destroys a node (with its children and components) or a component at once: every lookup
    // stops finding it, its destruction hooks run, and its storage is reclaimed at the end of the frame.
    static void Destroy(Object* object);

  protected:
    explicit Object(std::string name = {});
    virtual void DestroyNow() = 0;
    void MarkDestroyed() noexcept { destroyed_ = true; }

  private:
    int instanceId_;
    std::string name_;
    bool destroyed_ = false;
};

// A weak reference to an engine object. Empty when never set, or once the object is destroyed.
template <typename T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {
        if (object) ptr_ = std::static_pointer_cast<T>(object->shared_from_this());
    }
    Handle(const std::shared_ptr<T>& object) : ptr_(object) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr_(other.Weak()) {}

    // The object, or nullptr when it is gone. Valid until the end of the current frame at least.
    T* Get() const noexcept {
        auto p = ptr_.lock();
        if (!p || p->IsDestroyed()) return nullptr;
        return p.get();
    }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    bool IsEmpty() const noexcept { return Get() == nullptr; }

    // Dereference that fails loudly for a destroyed object instead of touching freed memory.
    T* operator->() const {
        T* p = Get();
        if (!p) {
            throw NullReferenceException("The object of type '" + SimpleTypeName<T>() +
                                         "' has been destroyed but you are still trying to access it.");
        }
        return p;
    }
    T& operator*() const { return *operator->(); }

    template <typename U>
    Handle<U> Cast() const {
        return Handle<U>(std::dynamic_pointer_cast<U>(ptr_.lock()));
    }

    const std::weak_ptr<T>& Weak() const noexcept { return ptr_; }

    // Identity comparison; two empty handles are equal, as are handles to the same destroyed object.
    friend bool operator==(const Handle& a, const Handle& b) noexcept {
        return !a.ptr_.owner_before(b.ptr_) && !b.ptr_.owner_before(a.ptr_);
    }
    friend bool operator==(const Handle& a, std::nullptr_t) noexcept { return a.IsEmpty(); }

  private:
    std::weak_ptr<T> ptr_;
};

}  // namespace Engine
