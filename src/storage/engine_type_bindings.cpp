/*
 * Writes the engine's value types as JSON objects and keeps a process-wide table that turns full
 * type names back into types. The vector, colour and rectangle forms go through Members and
 * WriteProperty, which decides how a number looks; Bounds nests two such objects. Reading a name
 * finds only types already in the table, so Of<T>() must have run for a type outside the initial
 * set before its name is read.
 */
#include "storage/engine_type_bindings.hpp"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>

#include "base/type_name.hpp"

namespace Core {

namespace {

// Filled with the engine types on first use. The transparent comparator std::less<> lets Find
// search with a string_view without building a string, and the stored pointers stay valid because
// type_info objects live until the program ends.
std::map<std::string, const std::type_info*, std::less<>>& KnownTypes() {
    static std::map<std::string, const std::type_info*, std::less<>> known = [] {
        std::map<std::string, const std::type_info*, std::less<>> m;
        for (const std::type_info* t :
             {&typeid(Engine::Vector2), &typeid(Engine::Vector3), &typeid(Engine::Vector4),
              &typeid(Engine::Quaternion), &typeid(Engine::Color), &typeid(Engine::Color32),
              &typeid(Engine::Rect), &typeid(Engine::RectOffset), &typeid(Engine::Bounds)}) {
            m.emplace(Engine::DemangledName(*t), t);
        }
        return m;
    }();
    return known;
}

// An object of float members, written in the order given.
JsonData Members(std::initializer_list<std::pair<const char*, float>> members) {
    JsonData j = JsonData::object();
    for (const auto& [name, value] : members)
        EngineTypeBindings::WriteProperty(j, name, value);
    return j;
}

}  // namespace

RuntimeType RuntimeType::Remember(const std::type_info& type) {
    // emplace leaves an existing entry alone, so remembering an engine type again changes nothing
    // in the table.
    KnownTypes().emplace(Engine::DemangledName(type), &type);
    return RuntimeType(&type);
}

RuntimeType RuntimeType::Find(std::string_view fullName) {
    auto& known = KnownTypes();
    auto it = known.find(fullName);
    return it == known.end() ? RuntimeType() : RuntimeType(it->second);
}

std::string RuntimeType::FullName() const {
    return type_ ? Engine::DemangledName(*type_) : std::string();
}

void EngineTypeBindings::WriteProperty(JsonData& object, std::string_view name, float value) {
    // Creates the member when it is absent; an existing one is overwritten and keeps its place in
    // the order.
    JsonData& member = object[std::string(name)];
    // Whole values are stored as integers, so 2.0f is written 2 and -0.0f is written 0. The limit
    // keeps the cast within the range of int64; larger values take the text route below.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15f) {
        member = static_cast<std::int64_t>(value);
        return;
    }
    if (!std::isfinite(value)) {
        member = static_cast<double>(value);  // written as null: JSON has no infinities
        return;
    }
    // The float's shortest text read as a double, so 0.1f is written 0.1 and not 0.10000000149011612.
    char text[32];
    // to_chars gives the shortest digits that read back as the same float, and from_chars gives
    // the double nearest to them, so the JSON writer prints the short form again. 32 characters
    // hold any float in this form.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double widened = 0;
    std::from_chars(text, end, widened);
    member = widened;
}

JsonData EngineTypeBindings::ToJson(const Engine::Vector2& v) {
    return Members({{"x", v.x}, {"y", v.y}});
}

JsonData EngineTypeBindings::ToJson(const Engine::Vector3& v) {
    return Members({{"x", v.x}, {"y", v.y}, {"z", v.z}});
}

JsonData EngineTypeBindings::ToJson(const Engine::Vector4& v) {
    return Members({{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
}

JsonData EngineTypeBindings::ToJson(const Engine::Quaternion& q) {
    return Members({{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
}

JsonData EngineTypeBindings::ToJson(const Engine::Color& c) {
    return Members({{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}});
}

JsonData EngineTypeBindings::ToJson(const Engine::Color32& c) {
    return Members({{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}});
}

JsonData EngineTypeBindings::ToJson(const Engine::Rect& r) {
    return Members({{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}});
}

JsonData EngineTypeBindings::ToJson(const Engine::RectOffset& o) {
    return Members({{"top", static_cast<float>(o.top)},
                    {"left", static_cast<float>(o.left)},
                    {"bottom", static_cast<float>(o.bottom)},
                    {"right", static_cast<float>(o.right)}});
}

JsonData EngineTypeBindings::ToJson(const Engine::Bounds& b) {
    JsonData j = JsonData::object();
    j["center"] = ToJson(b.center);
    j["size"] = ToJson(b.Size());
    return j;
}

JsonData EngineTypeBindings::ToJson(const RuntimeType& t) {
    return t.IsNone() ? JsonData(nullptr) : JsonData(t.FullName());
}

// An unknown name and null both give no type, so the caller cannot tell them apart. Any other kind
// of JSON value makes get_ref throw the library's type_error.
RuntimeType EngineTypeBindings::ToRuntimeType(const JsonData& json) {
    if (json.is_null()) return {};
    return RuntimeType::Find(json.get_ref<const std::string&>());
}

}  // namespace Core
