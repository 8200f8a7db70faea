/*
 * Holds the parts of native handlers that do not depend on the callable's type: the errors for
 * arguments or targets that do not fit, the building of parameter lists and the text form.
 */
#include "console/native_method.hpp"

#include <fmt/format.h>

#include "base/exceptions.hpp"
#include "base/type_name.hpp"

namespace Core::Log::Detail {

void ThrowArgumentMismatch(const Value& value, Type wanted) {
    throw Engine::ArgumentException("arguments",
                                    fmt::format("Object of type '{}' cannot be converted to type '{}'.",
                                                value.GetType().FullName(), wanted.FullName()));
}

void ThrowParameterCount(std::size_t expected, std::size_t given) {
    throw Engine::ArgumentException(
        "arguments",
        fmt::format("Parameter count mismatch: the method takes {} but was given {}.", expected, given));
}

void ThrowTargetMismatch(const std::type_info& wanted, const Instance& target) {
    // Tested first because a present target surely has a holder, which the second message
    // dereferences.
    if (!target.IsPresent()) {
        throw Engine::NullReferenceException(fmt::format(
            "The object of type '{}' to call the method on is absent.", Engine::DemangledName(wanted)));
    }
    throw Engine::ArgumentException(
        "target",
        fmt::format("The object of type '{}' is not of the method's type '{}'.",
                    Engine::DemangledName(target.Holder()->StaticType()), Engine::DemangledName(wanted)));
}

std::vector<ParameterDescriptor> MakeParameters(std::initializer_list<Type> types,
                                                std::vector<std::string> names) {
    std::vector<ParameterDescriptor> out;
    out.reserve(types.size());
    std::size_t i = 0;
    for (Type t : types) {
        // The types set the count: two types with the names {"x"} give "x" and "arg1", and surplus
        // names are dropped. The move empties only this function's own copy of the names.
        out.emplace_back(i < names.size() ? std::move(names[i]) : "arg" + std::to_string(i), t);
        ++i;
    }
    return out;
}

std::string NativeMethod::ToString() const {
    // ClosureMethod passes an empty name, so lambdas appear as "<callable>" followed by their
    // parameters.
    std::string text = name_.empty() ? "<callable>" : name_;
    text += '(';
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (i) text += ", ";
        text += parameters_[i].ParameterType().ShortName() + " " + parameters_[i].Name();
    }
    return text + ')';
}

}  // namespace Core::Log::Detail
