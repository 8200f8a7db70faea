/*
 * Turns a std::type_info into readable text by demangling it, then trimming template arguments and
 * namespaces, each function building on the one before.
 */
#include "base/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // A name that cannot be demangled comes back in its raw form.
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string SimpleName(const std::type_info& type) {
    std::string full = DemangledName(type);
    // Cut template arguments first, then the namespace path.
    if (auto lt = full.find('<'); lt != std::string::npos) full.erase(lt);
    // "Core::Box<Core::Item>" is "Core::Box" by now, so this leaves "Box".
    if (auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
    return full;
}

std::string ExceptionTypeName(const std::exception& e) {
    return SimpleName(typeid(e));
}

}  // namespace Engine
