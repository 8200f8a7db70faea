#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace LuaPb {

// Field kinds, numbered as in descriptor.proto's FieldDescriptorProto.Type; Unknown for a field
// whose descriptor names no type.
enum class Kind : std::uint8_t {
    Unknown = 0,
    Double = 1,
    Float,
    Int64,
    UInt64,
    Int32,
    Fixed64,
    Fixed32,
    Bool,
    String,
    Group,
    Message,
    Bytes,
    UInt32,
    Enum,
    SFixed32,
    SFixed64,
    SInt32,
    SInt64,
};

enum Wire : std::uint8_t {
    Varint = 0,
    Fixed64Wire = 1,
    Len = 2,
    StartGroup = 3,
    EndGroup = 4,
    Fixed32Wire = 5,
    NoWire = 6  // what a field of Unknown kind expects: no wire type a value can have
};

const char* KindName(Kind kind);
Wire NaturalWire(Kind kind);
bool IsPackable(Kind kind);
bool Is64Bit(Kind kind);

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class T>
using NameMap = std::unordered_map<std::string, std::unique_ptr<T>, StringHash, std::equal_to<>>;
template <class T>
using NameIndex = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

struct Type;
struct EnumType;

struct Field {
    std::string name;
    std::uint32_t number = 0;
    Kind kind = Kind::Int32;
    Wire wire = Varint;
    bool repeated = false;
    bool packed = false;    // how we encode; decode accepts both forms
    bool map = false;       // repeated entry messages shown as a Lua table key -> value
    bool presence = false;  // explicit presence: proto2 singular, proto3 optional, messages, oneof members
    bool required = false;
    int oneof = -1;  // index into Type::oneofs for real (non-synthetic) oneofs
    Type* message = nullptr;
    EnumType* enumType = nullptr;
    // The field's default: explicit proto2 default or the kind's zero.
    std::int64_t defInt = 0;
    std::uint64_t defUInt = 0;
    double defNumber = 0;
    bool defBool = false;
    std::string defString;  // string/bytes default
    bool hasExplicitDefault = false;
    bool extension = false;   // a proto2 extension merged into its extendee's fields
    std::string defaultText;  // the parsed default's text (enum defaults by name)
    std::string rawDefault;   // the descriptor's default_value as written, for pb.field
    bool hasRawDefault = false;
    std::string typeName;  // full name of the message or enum type, without a leading dot
    // Pre-encoded tag bytes: with the natural wire type and with the length-delimited wire type.
    std::uint8_t tag[5] = {};
    std::uint8_t tagLen = 0;
    std::uint8_t lenTag[5] = {};
    std::uint8_t lenTagLen = 0;
};

struct Type {
    std::string fullName;   // "pkg.Outer.Inner"
    std::string shortName;  // "Inner"
    bool defined = false;
    bool cleared = false;  // removed by pb.clear(name): fields of this type are left out until it loads again
    bool mapEntry = false;
    bool proto3 = false;
    std::vector<Field> fields;                               // ascending field number
    std::vector<std::int32_t> byNumber;                      // dense index by field number, -1 where none
    std::unordered_map<std::uint32_t, std::int32_t> sparse;  // numbers beyond the dense range
    std::vector<std::string> oneofs;  // by oneof_index; synthetic ones of proto3 optional included
    bool anyFillable = false;         // fields use_default_values fills (see FillsDefault)
    bool anyRepeated = false;         // repeated or map fields, which can decode to empty tables
    bool anyMessage = false;          // singular message fields, which decode_default_message fills
    bool decodeHook = false;          // pb.hook / pb.encode_hook set for this type
    bool encodeHook = false;

    const Field* FindByNumber(std::uint32_t number) const {
        if (number < byNumber.size()) {
            std::int32_t i = byNumber[number];
            return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
        }
        auto it = sparse.find(number);
        return it == sparse.end() ? nullptr : &fields[static_cast<std::size_t>(it->second)];
    }
    const Field* FindByName(std::string_view name) const;
};

struct EnumType {
    std::string fullName;
    std::string shortName;
    bool defined = false;
    std::vector<std::pair<std::string, std::int32_t>> values;  // declaration order
    NameIndex<std::int32_t> byName;
    std::unordered_map<std::int32_t, std::string> byNumber;  // the last name of aliased numbers
    bool decodeHook = false;
    bool encodeHook = false;
};

enum class Int64Mode : std::uint8_t { Number, String, HexString };
enum class DefaultsMode : std::uint8_t { Auto, None, Values, Metatable };

struct Options {
    bool enumAsName = true;
    Int64Mode int64 = Int64Mode::Number;
    DefaultsMode defaults = DefaultsMode::Auto;
    bool encodeDefaults = false;        // proto3 zero values written too
    bool decodeDefaultArray = false;    // absent repeated/map fields decode to {} under no_default_values
    bool decodeDefaultMessage = false;  // absent message fields decode to their empty message
    bool hooks = false;                 // pb.hook functions run after each decoded message or enum
    bool encodeHooks = false;           // pb.encode_hook functions run before each encoded one
};

}  // namespace LuaPb
