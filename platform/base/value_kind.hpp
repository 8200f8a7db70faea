#pragma once

#include <cstddef>

#include "base/value_types.hpp"

namespace Engine {

// What a value passed between C++ and scripts or the console is. The fourteen basic types, the nine
// engine value types (value_types.hpp) and the scene node each have one kind; component, enumeration,
// array and list types are families whose members differ by type. The order is fixed: tables indexed
// by kind rely on it.
enum class ValueKind {
    Int32,
    UInt32,
    Int64,
    UInt64,
    Int16,
    UInt16,
    Byte,
    SByte,
    Single,
    Double,
    Decimal,
    Char,
    String,
    Boolean,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Color32,
    Rect,
    RectOffset,
    Bounds,
    SceneNode,
    Component,    // Engine::Component or a class derived from it, passed as a pointer
    Enumeration,  // a C++ enum
    Array,        // std::vector<T>: the one-dimensional array of T
    List,         // std::list<T>: the growable list of T
    Unsupported,  // any other C++ type
};

inline constexpr std::size_t kValueKindCount = static_cast<std::size_t>(ValueKind::Unsupported) + 1;

// The kind of each engine value type: ValueKindOf<Vector3>::value is ValueKind::Vector3.
template <typename T>
struct ValueKindOf;
template <ValueKind K>
struct ValueKindIs {
    static constexpr ValueKind value = K;
};
// clang-format off
template <> struct ValueKindOf<Vector2> : ValueKindIs<ValueKind::Vector2> {};
template <> struct ValueKindOf<Vector3> : ValueKindIs<ValueKind::Vector3> {};
template <> struct ValueKindOf<Vector4> : ValueKindIs<ValueKind::Vector4> {};
template <> struct ValueKindOf<Quaternion> : ValueKindIs<ValueKind::Quaternion> {};
template <> struct ValueKindOf<Color> : ValueKindIs<ValueKind::Color> {};
template <> struct ValueKindOf<Color32> : ValueKindIs<ValueKind::Color32> {};
template <> struct ValueKindOf<Rect> : ValueKindIs<ValueKind::Rect> {};
template <> struct ValueKindOf<RectOffset> : ValueKindIs<ValueKind::RectOffset> {};
template <> struct ValueKindOf<Bounds> : ValueKindIs<ValueKind::Bounds> {};
// clang-format on

// An engine value type: one with a kind of its own above.
template <typename T>
concept EngineValueType = requires {
    ValueKindOf<T>::value;
};

}  // namespace Engine
