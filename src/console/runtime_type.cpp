/*
 * Stores the type records behind Type and answers its lookups from them. Basic and engine types
 * share one fixed table indexed by kind, while the other types get a record appended on first use.
 * Identity is the record's address, so records must neither move nor be duplicated.
 */
#include "console/runtime_type.hpp"

#include <array>
#include <deque>
#include <mutex>

namespace Core::Log {

namespace {

const std::string EMPTY;
const std::vector<EnumMember> NO_MEMBERS;

// SceneNode must stay the last kind with a fixed record; the kinds after it are families and have
// no row in the table.
constexpr std::size_t BASIC_KIND_COUNT = static_cast<std::size_t>(TypeKind::SceneNode) + 1;

// The basic and engine types: short names as the console shows them, full names as C++ spells them.
std::array<TypeRecord, BASIC_KIND_COUNT> MakeBasicRecords() {
    // Rows must follow the order of TypeKind, because the index alone ties a name to its kind. A
    // new basic kind needs its row at the same position.
    const std::pair<const char*, const char*> names[BASIC_KIND_COUNT] = {
        {"Int32", "std::int32_t"},
        {"UInt32", "std::uint32_t"},
        {"Int64", "std::int64_t"},
        {"UInt64", "std::uint64_t"},
        {"Int16", "std::int16_t"},
        {"UInt16", "std::uint16_t"},
        {"Byte", "std::uint8_t"},
        {"SByte", "std::int8_t"},
        {"Single", "float"},
        {"Double", "double"},
        {"Decimal", "Core::Log::Decimal"},
        {"Char", "char16_t"},
        {"String", "std::string"},
        {"Boolean", "bool"},
        {"Vector2", "Engine::Vector2"},
        {"Vector3", "Engine::Vector3"},
        {"Vector4", "Engine::Vector4"},
        {"Quaternion", "Engine::Quaternion"},
        {"Color", "Engine::Color"},
        {"Color32", "Engine::Color32"},
        {"Rect", "Engine::Rect"},
        {"RectOffset", "Engine::RectOffset"},
        {"Bounds", "Engine::Bounds"},
        {"SceneNode", "Engine::Node"},
    };
    std::array<TypeRecord, BASIC_KIND_COUNT> records{};
    for (std::size_t i = 0; i < BASIC_KIND_COUNT; ++i) {
        records[i].kind = static_cast<TypeKind>(i);
        records[i].shortName = names[i].first;
        records[i].fullName = names[i].second;
    }
    return records;
}

}  // namespace

const std::string& Type::ShortName() const noexcept {
    return record_ ? record_->shortName : EMPTY;
}

const std::string& Type::FullName() const noexcept {
    return record_ ? record_->fullName : EMPTY;
}

const std::vector<EnumMember>& Type::EnumMembers() const noexcept {
    return record_ ? record_->members : NO_MEMBERS;
}

Type Type::OfKind(TypeKind kind) {
    if (static_cast<std::size_t>(kind) >= BASIC_KIND_COUNT) return Type();
    return Type(&Detail::BasicRecord(kind));
}

namespace Detail {

// The table is built on first call, so it can be used during static initialization elsewhere. A
// family kind makes at() throw, which OfKind avoids by checking the range first.
const TypeRecord& BasicRecord(TypeKind kind) {
    static const std::array<TypeRecord, BASIC_KIND_COUNT> records = MakeBasicRecords();
    return records.at(static_cast<std::size_t>(kind));
}

// Appends without looking for an existing record, so a caller must keep the result and call once
// per type. The lock is needed because different types may be first used on different threads at
// once.
const TypeRecord* MakeRecord(TypeKind kind, std::string shortName, std::string fullName,
                             const TypeRecord* element,
                             Engine::Component* (*findComponent)(const Engine::Node&)) {
    // A deque keeps the addresses of earlier records stable as it grows.
    static std::deque<TypeRecord> records;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    TypeRecord& r = records.emplace_back();
    r.kind = kind;
    r.shortName = std::move(shortName);
    r.fullName = std::move(fullName);
    r.element = element;
    r.findComponent = findComponent;
    return &r;
}

void RegisterEnumMembers(Type type, std::vector<EnumMember> members) {
    const TypeRecord* r = type.Record();
    // The flag, not the list's size, marks registration, so even an empty list blocks later ones.
    // Types that are none or not enumerations are ignored silently.
    if (!r || r->kind != TypeKind::Enumeration || r->membersRegistered) return;
    r->members = std::move(members);
    r->membersRegistered = true;
}

}  // namespace Detail

}  // namespace Core::Log
