#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/method_descriptor.hpp"

namespace Core::Log {

// One handler of a command: the method, the object it runs on (none for a static method) and the
// method's parameter types, copied when the handler is made.
class FunctionInfo {
  public:
    FunctionInfo(MethodPtr method, Instance instance);

    const MethodPtr& method() const noexcept { return method_; }
    const Instance& instance() const noexcept { return instance_; }
    const std::vector<Type>& parameterTypes() const noexcept { return parameterTypes_; }

    // The same method on the same object.
    friend bool operator==(const FunctionInfo& a, const FunctionInfo& b);
    // (hash of the method x 397) xor (hash of the instance), in 32-bit arithmetic.
    std::uint32_t Hash() const;
    std::string ToString() const { return method_ ? method_->ToString() : std::string(); }

  private:
    MethodPtr method_;
    Instance instance_;
    std::vector<Type> parameterTypes_;
};

}  // namespace Core::Log

template <>
struct std::hash<Core::Log::FunctionInfo> {
    std::size_t operator()(const Core::Log::FunctionInfo& info) const noexcept { return info.Hash(); }
};
