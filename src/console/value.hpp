#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "console/runtime_type.hpp"
#include "engine/object.hpp"

namespace Core::Log {

// A dynamically typed console value: one value of a supported type together with its type, or none
// (a null reference: the "null" scene node, a missing component). Scene nodes and components are
// held weakly, so a value never keeps a destroyed object alive. Enumerations hold their integer
// value; arrays and lists hold their elements as values.
class Value {
  public:
    using Payload =
        std::variant<std::monostate, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, std::int16_t,
                     std::uint16_t, std::uint8_t, std::int8_t, float, double, Decimal, char16_t, std::string,
                     bool, Engine::Vector2, Engine::Vector3, Engine::Vector4, Engine::Quaternion,
                     Engine::Color, Engine::Color32, Engine::Rect, Engine::RectOffset, Engine::Bounds,
                     Engine::Handle<Engine::Node>, Engine::Handle<Engine::Component>, std::vector<Value>>;

    Value() = default;

    // A basic or engine value; its type is Type::Of<T>().
    template <typename T>
    static Value Of(T v) {
        Value out;
        out.type_ = Type::Of<T>();
        out.payload_ = std::move(v);
        return out;
    }
    // A live node, or none.
    static Value OfNode(Engine::Node* node);
    // The node's component of `componentType`, or none.
    static Value OfComponent(Type componentType, Engine::Component* component);
    static Value OfEnum(Type enumType, std::int64_t value);
    // An array or list of `containerType` holding `elements`.
    static Value OfElements(Type containerType, std::vector<Value> elements);

    bool IsNone() const noexcept { return type_.IsNone(); }
    Type GetType() const noexcept { return type_; }
    const Payload& GetPayload() const noexcept { return payload_; }

    // The held value when it is of payload type T, else nullptr.
    template <typename T>
    const T* TryGet() const noexcept {
        return std::get_if<T>(&payload_);
    }
    Engine::Node* GetNode() const;
    Engine::Component* GetComponent() const;
    std::int64_t GetEnumValue() const;
    const std::vector<Value>& GetElements() const;

    // A readable form for messages and test output: "3", "(1, 2, 0)", "[1, 2]", "null".
    std::string ToString() const;

    // Same type and equal payload (nodes and components by identity).
    friend bool operator==(const Value& a, const Value& b);

  private:
    Type type_;
    Payload payload_;
};

}  // namespace Core::Log
