/*
 * Pairs a runtime type with a variant payload and reads the pair back. The factories for nodes and
 * components turn a null or destroyed object into a none value, so callers need no check of their
 * own. On a mismatch GetNode() and GetComponent() return null, while GetEnumValue() and
 * GetElements() throw.
 */
#include "console/value.hpp"

#include <fmt/format.h>

#include "base/exceptions.hpp"
#include "engine/node.hpp"

namespace Core::Log {

Value Value::OfNode(Engine::Node* node) {
    Value out;
    if (!node || node->IsDestroyed()) return out;
    // The type stays SceneNode even if the node is destroyed later: IsNone() remains false, and
    // GetNode() has to be tested for null.
    out.type_ = Type::OfKind(TypeKind::SceneNode);
    out.payload_ = Engine::Handle<Engine::Node>(node);
    return out;
}

// Only checks that componentType is some component type; the caller must make sure that the
// component really is of that type.
Value Value::OfComponent(Type componentType, Engine::Component* component) {
    Value out;
    if (!component || component->IsDestroyed() || !componentType.IsComponent()) return out;
    out.type_ = componentType;
    out.payload_ = Engine::Handle<Engine::Component>(component);
    return out;
}

Value Value::OfEnum(Type enumType, std::int64_t value) {
    Value out;
    out.type_ = enumType;
    out.payload_ = value;
    return out;
}

// The elements are taken as they are, without comparing their types with the container type.
Value Value::OfElements(Type containerType, std::vector<Value> elements) {
    Value out;
    out.type_ = containerType;
    out.payload_ = std::move(elements);
    return out;
}

Engine::Node* Value::GetNode() const {
    auto* h = std::get_if<Engine::Handle<Engine::Node>>(&payload_);
    return h ? h->Get() : nullptr;
}

Engine::Component* Value::GetComponent() const {
    auto* h = std::get_if<Engine::Handle<Engine::Component>>(&payload_);
    return h ? h->Get() : nullptr;
}

std::int64_t Value::GetEnumValue() const {
    // The type is tested, not the payload, because a plain 64-bit integer uses the same payload
    // alternative as an enumeration.
    if (!type_.IsEnum()) throw Engine::InvalidOperationException("The value is not an enumeration value.");
    return std::get<std::int64_t>(payload_);
}

// The reference points into this value and dies with it or with its next assignment.
const std::vector<Value>& Value::GetElements() const {
    auto* e = std::get_if<std::vector<Value>>(&payload_);
    if (!e) throw Engine::InvalidOperationException("The value is not an array or a list.");
    return *e;
}

std::string Value::ToString() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, char16_t>) {
                // At least four hex digits: the character A (65) becomes "U+0041".
                return fmt::format("U+{:04X}", static_cast<unsigned>(v));
            } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
                // bool and char16_t count as arithmetic too, so their branches must stay above the
                // general arithmetic one.
                return std::to_string(static_cast<int>(v));
            } else if constexpr (std::is_arithmetic_v<T>) {
                return fmt::format("{}", v);
            } else if constexpr (std::is_same_v<T, Engine::Handle<Engine::Node>> ||
                                 std::is_same_v<T, Engine::Handle<Engine::Component>>) {
                auto* o = v.Get();
                return o ? o->Name() : "null";
            } else if constexpr (std::is_same_v<T, std::vector<Value>>) {
                std::string s = "[";
                // Recurses for nested lists, giving for example "[[1, 2], [3]]"; strings inside a
                // list get no quotes.
                for (std::size_t i = 0; i < v.size(); ++i)
                    s += (i ? ", " : "") + v[i].ToString();
                return s + "]";
            } else {
                return v.ToString();
            }
        },
        payload_);
}

bool operator==(const Value& a, const Value& b) {
    // The type counts as well, so a 32-bit 1 differs from a 64-bit 1. Two none values are equal,
    // and a floating-point NaN is unequal even to itself.
    return a.type_ == b.type_ && a.payload_ == b.payload_;
}

}  // namespace Core::Log
