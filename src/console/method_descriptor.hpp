#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/instance.hpp"
#include "console/runtime_type.hpp"
#include "console/value.hpp"

namespace Core::Log {

// One parameter of a console handler. C++ keeps no parameter names, so they are given when the
// handler is registered ("arg0", "arg1", ... by default).
class ParameterDescriptor {
  public:
    ParameterDescriptor(std::string name, Type parameterType)
        : name_(std::move(name)), parameterType_(parameterType) {}
    virtual ~ParameterDescriptor() = default;

    const std::string& Name() const noexcept { return name_; }
    Type ParameterType() const noexcept { return parameterType_; }

  private:
    std::string name_;
    Type parameterType_;
};

// What the command registry needs of a callable handler: its parameters, whether it runs without an
// object, a way to call it, and an identity. Native callables are one kind; script functions another.
class MethodDescriptor {
  public:
    virtual ~MethodDescriptor() = default;

    virtual std::vector<ParameterDescriptor> GetParameters() const = 0;
    virtual bool IsStatic() const = 0;
    // Calls the method on `target` (none for a static method) with one argument per parameter.
    // Errors raised by the method pass to the caller.
    virtual void Invoke(const Instance& target, std::span<const Value> arguments) const = 0;
    // Denote the same method. Must agree with Hash.
    virtual bool Equals(const MethodDescriptor& other) const = 0;
    virtual std::size_t Hash() const = 0;
    virtual std::string ToString() const = 0;
};

using MethodPtr = std::shared_ptr<const MethodDescriptor>;

// Descriptor equality where either side may be absent; two absent ones are equal.
inline bool SameMethod(const MethodDescriptor* a, const MethodDescriptor* b) {
    if (!a || !b) return !a && !b;
    return a == b || a->Equals(*b);
}

}  // namespace Core::Log
