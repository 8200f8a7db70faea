#pragma once

#include <string>
#include <type_traits>
#include <typeindex>

#include "base/type_name.hpp"
#include "engine/object.hpp"

namespace LuaBind {

// What the binding layer knows of one C++ class: its Lua name, its registered base and the casts
// between them. One per C++ type for the whole process; each state keeps its own metatable for it.
struct TypeInfo {
    std::string name;  // "Core.Net.Remote" once registered, the C++ name before
    const TypeInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;
    bool isEngineObject = false;
    // Engine objects: the object as this type (a checked cast), for pushing by dynamic type.
    void* (*fromObject)(Engine::Object*) = nullptr;
    Engine::Object* (*toObject)(void*) = nullptr;
    std::string (*toString)(void*) = nullptr;
    std::type_index cppType = typeid(void);
};

// The registered type of a C++ class by its typeid, or nullptr.
const TypeInfo* FindType(std::type_index type);
void RememberType(const TypeInfo& info);

template <typename T>
TypeInfo MakeTypeInfo() {
    TypeInfo info;
    info.name = Engine::DemangledName(typeid(T));
    info.cppType = typeid(T);
    if constexpr (std::is_base_of_v<Engine::Object, T>) {
        info.isEngineObject = true;
        info.fromObject = [](Engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
        info.toObject = [](void* p) -> Engine::Object* { return static_cast<T*>(p); };
    }
    if constexpr (requires(const T& t) {
                      { t.ToString() } -> std::convertible_to<std::string>;
                  }) {
        info.toString = [](void* p) -> std::string { return static_cast<const T*>(p)->ToString(); };
    }
    return info;
}

template <typename T>
TypeInfo& TypeOf() {
    static TypeInfo info = MakeTypeInfo<T>();
    return info;
}

}  // namespace LuaBind
