/*
 * Builds a command handler from a method and its object, with an equality and a hash that leave
 * the cached parameter types out.
 */
#include "console/function_info.hpp"

namespace Core::Log {

FunctionInfo::FunctionInfo(MethodPtr method, Instance instance)
    : method_(std::move(method)), instance_(std::move(instance)) {
    // A handler without a method keeps an empty type list.
    if (!method_) return;
    for (const ParameterDescriptor& p : method_->GetParameters())
        parameterTypes_.push_back(p.ParameterType());
}

bool operator==(const FunctionInfo& a, const FunctionInfo& b) {
    return SameMethod(a.method_.get(), b.method_.get()) && a.instance_ == b.instance_;
}

std::uint32_t FunctionInfo::Hash() const {
    std::uint32_t m = method_ ? static_cast<std::uint32_t>(method_->Hash()) : 0;
    return (m * 397u) ^ static_cast<std::uint32_t>(instance_.Hash());
}

}  // namespace Core::Log
