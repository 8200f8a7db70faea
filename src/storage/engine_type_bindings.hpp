#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <typeinfo>

#include "base/value_types.hpp"

namespace Core {

// The generic JSON tree; members keep their insertion order.
using JsonData = nlohmann::ordered_json;

// A reference to a C++ type that can be written to JSON as its full name and read back by that name.
// Types become known by name through Of<T>() (the engine value types are known from the start).
// Main thread only.
class RuntimeType {
  public:
    RuntimeType() = default;  // no type
    template <typename T>
    static RuntimeType Of() {
        static const RuntimeType type = Remember(typeid(T));
        return type;
    }
    // The known type of that full name, or no type.
    static RuntimeType Find(std::string_view fullName);

    bool IsNone() const noexcept { return type_ == nullptr; }
    // Namespace and name, e.g. "Engine::Vector3"; empty for no type.
    std::string FullName() const;
    const std::type_info* Info() const noexcept { return type_; }
    bool operator==(const RuntimeType& o) const noexcept {
        return type_ == o.type_ || (type_ && o.type_ && *type_ == *o.type_);
    }

  private:
    explicit RuntimeType(const std::type_info* type) : type_(type) {}
    static RuntimeType Remember(const std::type_info& type);
    const std::type_info* type_ = nullptr;
};

// How the engine's value types are written as JSON objects: plain named members in a fixed order, every
// number a float written in its shortest form (whole values without a decimal point).
struct EngineTypeBindings {
    // Adds the member `name` with the float `value` to `object`; the building block of the forms below.
    static void WriteProperty(JsonData& object, std::string_view name, float value);

    static JsonData ToJson(const Engine::Vector2& v);     // x, y
    static JsonData ToJson(const Engine::Vector3& v);     // x, y, z
    static JsonData ToJson(const Engine::Vector4& v);     // x, y, z, w
    static JsonData ToJson(const Engine::Quaternion& q);  // x, y, z, w
    static JsonData ToJson(const Engine::Color& c);       // r, g, b, a (0..1)
    static JsonData ToJson(const Engine::Color32& c);     // r, g, b, a (0..255)
    static JsonData ToJson(const Engine::Rect& r);        // x, y, width, height
    static JsonData ToJson(const Engine::RectOffset& o);  // top, left, bottom, right
    static JsonData ToJson(const Engine::Bounds& b);      // center, size
    static JsonData ToJson(const RuntimeType& t);         // the full name, or null for no type
    // A JSON string names a type (no type when none has that name); null is no type.
    static RuntimeType ToRuntimeType(const JsonData& json);
};

}  // namespace Core

// The exporters, found by the JSON library for every host object that holds these types.
namespace nlohmann {

#define KESTRUNE_JSON_EXPORTER(Type)                                  \
    template <>                                                       \
    struct adl_serializer<Type> {                                     \
        template <typename BasicJson>                                 \
        static void to_json(BasicJson& j, const Type& value) {        \
            j = BasicJson(::Core::EngineTypeBindings::ToJson(value)); \
        }                                                             \
    };

KESTRUNE_JSON_EXPORTER(Engine::Vector2)
KESTRUNE_JSON_EXPORTER(Engine::Vector3)
KESTRUNE_JSON_EXPORTER(Engine::Vector4)
KESTRUNE_JSON_EXPORTER(Engine::Quaternion)
KESTRUNE_JSON_EXPORTER(Engine::Color)
KESTRUNE_JSON_EXPORTER(Engine::Color32)
KESTRUNE_JSON_EXPORTER(Engine::Rect)
KESTRUNE_JSON_EXPORTER(Engine::RectOffset)
KESTRUNE_JSON_EXPORTER(Engine::Bounds)
#undef KESTRUNE_JSON_EXPORTER

template <>
struct adl_serializer<Core::RuntimeType> {
    template <typename BasicJson>
    static void to_json(BasicJson& j, const Core::RuntimeType& value) {
        j = BasicJson(::Core::EngineTypeBindings::ToJson(value));
    }
    template <typename BasicJson>
    static void from_json(const BasicJson& j, Core::RuntimeType& value) {
        value = ::Core::EngineTypeBindings::ToRuntimeType(::Core::JsonData(j));
    }
};

}  // namespace nlohmann
