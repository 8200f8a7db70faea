#include "storage/engine_type_bindings.hpp"

#include <charconv>
#include <cmath>
#include <map>

#include "engine/type_name.hpp"

namespace Core {

namespace {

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

}  // namespace

RuntimeType RuntimeType::Remember(const std::type_info& type) {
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
    JsonData& member = object[std::string(name)];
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
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double widened = 0;
    std::from_chars(text, end, widened);
    member = widened;
}

JsonData EngineTypeBindings::ToJson(const Engine::Vector2& v) {
    JsonData j = JsonData::object();
    WriteProperty(j, "x", v.x);
    WriteProperty(j, "y", v.y);
    return j;
}

JsonData EngineTypeBindings::ToJson(const Engine::Vector3& v) {
    JsonData j = JsonData::object();
    WriteProperty(j, "x", v.x);
    WriteProperty(j, "y", v.y);
    WriteProperty(j, "z", v.z);
    return j;
}

JsonData EngineTypeBindings::ToJson(const Engine::Vector4& v) {
    JsonData j = JsonData::object();
    WriteProperty(j, "x", v.x);
    WriteProperty(j, "y", v.y);
    WriteProperty(j, "z", v.z);
    WriteProperty(j, "w", v.w);
    return j;
}

JsonData EngineTypeBindings::ToJson(const Engine::Quaternion& q) {
    return ToJson(Engine::Vector4(q.x, q.y, q.z, q.w));
}

JsonData EngineTypeBindings::ToJson(const Engine::Color& c) {
    JsonData j = JsonData::object();
    WriteProperty(j, "r", c.r);
    WriteProperty(j, "g", c.g);
    WriteProperty(j, "b", c.b);
    WriteProperty(j, "a", c.a);
    return j;
}

JsonData EngineTypeBindings::ToJson(const Engine::Color32& c) {
    JsonData j = JsonData::object();
    WriteProperty(j, "r", c.r);
    WriteProperty(j, "g", c.g);
    WriteProperty(j, "b", c.b);
    WriteProperty(j, "a", c.a);
    return j;
}

JsonData EngineTypeBindings::ToJson(const Engine::Rect& r) {
    JsonData j = JsonData::object();
    WriteProperty(j, "x", r.x);
    WriteProperty(j, "y", r.y);
    WriteProperty(j, "width", r.width);
    WriteProperty(j, "height", r.height);
    return j;
}

JsonData EngineTypeBindings::ToJson(const Engine::RectOffset& o) {
    JsonData j = JsonData::object();
    WriteProperty(j, "top", static_cast<float>(o.top));
    WriteProperty(j, "left", static_cast<float>(o.left));
    WriteProperty(j, "bottom", static_cast<float>(o.bottom));
    WriteProperty(j, "right", static_cast<float>(o.right));
    return j;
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

RuntimeType EngineTypeBindings::ToRuntimeType(const JsonData& json) {
    if (json.is_null()) return {};
    return RuntimeType::Find(json.get_ref<const std::string&>());
}

}  // namespace Core
