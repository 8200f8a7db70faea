#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/type_name.hpp"
#include "base/value_kind.hpp"
#include "base/value_types.hpp"
#include "console/decimal.hpp"
#include "engine/node.hpp"

namespace Core::Log {

// What a console argument type is: the host's list of value kinds. Enumeration members take their
// names from RegisterEnum; every argument of an unsupported type fails to parse.
using TypeKind = Engine::ValueKind;

struct EnumMember {
    std::string name;
    std::int64_t value;
};

// The description of one type. One record exists per type and is never freed, so its address is
// the type's identity.
struct TypeRecord {
    TypeKind kind;
    std::string shortName;
    std::string fullName;
    const TypeRecord* element = nullptr;  // arrays and lists
    // Component types: the live component of this type on a node, or nullptr.
    Engine::Component* (*findComponent)(const Engine::Node&) = nullptr;
    // Enumerations: members in registration order, filled once by RegisterEnum.
    mutable std::vector<EnumMember> members;
    mutable bool membersRegistered = false;
};

// A runtime type identity: compares and hashes by identity, carries a short name ("Int32",
// "Vector3", "Int32[]") and a full name (the C++ spelling, "std::int32_t"). Default-constructed it is
// none. Type::Of<T>() maps a C++ parameter type onto its identity; cv-qualifiers and references are
// dropped, `long long` is Int64 like `long`, and a component class and a pointer to it are one type.
class Type {
  public:
    constexpr Type() = default;
    explicit constexpr Type(const TypeRecord* record) : record_(record) {}

    template <typename T>
    static Type Of();
    static Type OfKind(TypeKind kind);  // one of the 24 basic and engine kinds

    bool IsNone() const noexcept { return record_ == nullptr; }
    explicit operator bool() const noexcept { return record_ != nullptr; }
    TypeKind Kind() const noexcept { return record_ ? record_->kind : TypeKind::Unsupported; }
    // "" for none.
    const std::string& ShortName() const noexcept;
    const std::string& FullName() const noexcept;

    bool IsArray() const noexcept { return Kind() == TypeKind::Array && record_; }
    bool IsList() const noexcept { return Kind() == TypeKind::List && record_; }
    bool IsEnum() const noexcept { return Kind() == TypeKind::Enumeration && record_; }
    // Derives from the engine's component type.
    bool IsComponent() const noexcept { return Kind() == TypeKind::Component && record_; }
    // The element type of an array or list; none otherwise.
    Type ElementType() const noexcept { return Type(record_ ? record_->element : nullptr); }
    // Enumeration members (empty until registered, or for other types).
    const std::vector<EnumMember>& EnumMembers() const noexcept;
    const TypeRecord* Record() const noexcept { return record_; }

    friend bool operator==(Type a, Type b) noexcept { return a.record_ == b.record_; }
    std::size_t Hash() const noexcept { return std::hash<const void*>()(record_); }

  private:
    const TypeRecord* record_ = nullptr;
};

namespace Detail {

template <typename T>
struct TypeOf;

const TypeRecord& BasicRecord(TypeKind kind);
// Records are built once per C++ type and live until the process ends.
const TypeRecord* MakeRecord(TypeKind kind, std::string shortName, std::string fullName,
                             const TypeRecord* element = nullptr,
                             Engine::Component* (*findComponent)(const Engine::Node&) = nullptr);

template <TypeKind K>
struct BasicTypeOf {
    static const TypeRecord* Get() { return &BasicRecord(K); }
};

// clang-format off
template <> struct TypeOf<std::int32_t> : BasicTypeOf<TypeKind::Int32> {};
template <> struct TypeOf<std::uint32_t> : BasicTypeOf<TypeKind::UInt32> {};
template <> struct TypeOf<long> : BasicTypeOf<TypeKind::Int64> {};
template <> struct TypeOf<long long> : BasicTypeOf<TypeKind::Int64> {};
template <> struct TypeOf<unsigned long> : BasicTypeOf<TypeKind::UInt64> {};
template <> struct TypeOf<unsigned long long> : BasicTypeOf<TypeKind::UInt64> {};
template <> struct TypeOf<std::int16_t> : BasicTypeOf<TypeKind::Int16> {};
template <> struct TypeOf<std::uint16_t> : BasicTypeOf<TypeKind::UInt16> {};
template <> struct TypeOf<std::uint8_t> : BasicTypeOf<TypeKind::Byte> {};
template <> struct TypeOf<std::int8_t> : BasicTypeOf<TypeKind::SByte> {};
template <> struct TypeOf<float> : BasicTypeOf<TypeKind::Single> {};
template <> struct TypeOf<double> : BasicTypeOf<TypeKind::Double> {};
template <> struct TypeOf<Decimal> : BasicTypeOf<TypeKind::Decimal> {};
template <> struct TypeOf<char16_t> : BasicTypeOf<TypeKind::Char> {};
template <> struct TypeOf<std::string> : BasicTypeOf<TypeKind::String> {};
template <> struct TypeOf<bool> : BasicTypeOf<TypeKind::Boolean> {};
template <> struct TypeOf<Engine::Node> : BasicTypeOf<TypeKind::SceneNode> {};
template <> struct TypeOf<Engine::Node*> : BasicTypeOf<TypeKind::SceneNode> {};
template <Engine::EngineValueType T> struct TypeOf<T> : BasicTypeOf<Engine::ValueKindOf<T>::value> {};
// clang-format on

template <typename C>
Engine::Component* FindComponentOf(const Engine::Node& node) {
    return node.GetComponent<C>();
}

template <typename T>
struct TypeOf {
    static const TypeRecord* Get() {
        if constexpr (std::is_pointer_v<T> &&
                      std::is_base_of_v<Engine::Component, std::remove_cv_t<std::remove_pointer_t<T>>>) {
            return TypeOf<std::remove_cv_t<std::remove_pointer_t<T>>>::Get();
        } else {
            static const TypeRecord* record = Make();
            return record;
        }
    }

  private:
    static const TypeRecord* Make() {
        const std::type_info& info = typeid(T);
        if constexpr (std::is_base_of_v<Engine::Component, T>) {
            return MakeRecord(TypeKind::Component, Engine::SimpleName(info), Engine::DemangledName(info),
                              nullptr, &FindComponentOf<T>);
        } else if constexpr (std::is_enum_v<T>) {
            return MakeRecord(TypeKind::Enumeration, Engine::SimpleName(info), Engine::DemangledName(info));
        } else {
            return MakeRecord(TypeKind::Unsupported, Engine::SimpleName(info), Engine::DemangledName(info));
        }
    }
};

template <typename E, typename A>
struct TypeOf<std::vector<E, A>> {
    static const TypeRecord* Get() {
        static const TypeRecord* record = [] {
            const TypeRecord* element = TypeOf<std::remove_cvref_t<E>>::Get();
            return MakeRecord(TypeKind::Array, element->shortName + "[]",
                              "std::vector<" + element->fullName + ">", element);
        }();
        return record;
    }
};

template <typename E, typename A>
struct TypeOf<std::list<E, A>> {
    static const TypeRecord* Get() {
        static const TypeRecord* record = [] {
            const TypeRecord* element = TypeOf<std::remove_cvref_t<E>>::Get();
            return MakeRecord(TypeKind::List, "List<" + element->shortName + ">",
                              "std::list<" + element->fullName + ">", element);
        }();
        return record;
    }
};

void RegisterEnumMembers(Type type, std::vector<EnumMember> members);

}  // namespace Detail

template <typename T>
Type Type::Of() {
    return Type(Detail::TypeOf<std::remove_cvref_t<T>>::Get());
}

// Gives an enumeration its member names, for arguments written as names ("Red|Blue"). The first
// registration of a type wins; later ones are ignored.
template <typename E>
void RegisterEnum(std::initializer_list<std::pair<const char*, E>> members) {
    static_assert(std::is_enum_v<E>, "RegisterEnum takes an enumeration type");
    std::vector<EnumMember> list;
    for (const auto& [name, value] : members) {
        list.push_back({name, static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value))});
    }
    Detail::RegisterEnumMembers(Type::Of<E>(), std::move(list));
}

}  // namespace Core::Log

template <>
struct std::hash<Core::Log::Type> {
    std::size_t operator()(Core::Log::Type t) const noexcept { return t.Hash(); }
};
