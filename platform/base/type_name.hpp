#pragma once

#include <exception>
#include <string>
#include <typeinfo>

namespace Engine {

// Readable names for C++ types, used in log lines and for naming singleton nodes.
std::string DemangledName(const std::type_info& type);
// The name without its namespaces or template arguments: "Core::FrameEventProxy" -> "FrameEventProxy".
std::string SimpleName(const std::type_info& type);
// The dynamic type of an exception object as messages name it: its class, without namespaces
// ("LuaScriptException", "runtime_error").
std::string ExceptionTypeName(const std::exception& e);

template <typename T>
const std::string& SimpleTypeName() {
    static const std::string name = SimpleName(typeid(T));
    return name;
}

}  // namespace Engine
