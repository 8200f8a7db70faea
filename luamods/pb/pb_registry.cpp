/*
 * Turns a serialized FileDescriptorSet into linked message and enum types and keeps them for
 * lookup by full name. Load parses the bytes, then a Compiler made for that one load fills the
 * type, enum and extension maps. A type or enum object is created the first time its name is
 * needed and marked defined once its own definition is processed, so fields can point at it before
 * that; the Find methods return defined ones only. A change to a type's field list has to be
 * followed by IndexFields, because number lookup works through positions in that list. The
 * generation counter rises with each change made here and tells Sorted when its cached list is
 * stale.
 */
#include "pb/pb_registry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "pb/pb_descriptor.hpp"
#include "pb/pb_values.hpp"

namespace LuaPb {

namespace {

// Field numbers below this go in a directly indexed vector, the rest in a map, so one very large
// field number can't force a huge vector. Number 511 is still dense, 512 is sparse.
constexpr std::uint32_t kDenseLimit = 512;

// Registry keys carry no leading dot, so ".a.B" and "a.B" have to reach the same entry. One dot at
// most is removed, and an empty name passes through.
std::string_view WithoutDot(std::string_view name) {
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    return name;
}

// An empty scope adds no dot, so a message C in a file without a package is registered as "C" and
// not ".C".
std::string Join(const std::string& scope, const std::string& name) {
    return scope.empty() ? name : scope + "." + name;
}

// Stores the field header as a varint, low seven bits first, with the high bit set on every byte
// but the last. Number 16 with wire value 0 gives 128, which is written as 0x80 0x01, so len
// becomes 2. A 32-bit value needs at most five bytes, and out must have room for them.
void EncodeTag(std::uint32_t number, Wire wire, std::uint8_t* out, std::uint8_t& len) {
    std::uint32_t v = (number << 3) | wire;
    len = 0;
    while (v >= 0x80) {
        out[len++] = static_cast<std::uint8_t>(v | 0x80);
        v >>= 7;
    }
    out[len++] = static_cast<std::uint8_t>(v);
}

// protoc writes bytes defaults C-escaped.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == text.size()) {
            out.push_back(c);
            continue;
        }
        char e = text[++i];
        auto octal = [](char d) { return d >= '0' && d <= '7'; };
        auto hexValue = [](char d) {
            if (d >= '0' && d <= '9') return d - '0';
            if (d >= 'a' && d <= 'f') return d - 'a' + 10;
            if (d >= 'A' && d <= 'F') return d - 'A' + 10;
            return -1;
        };
        switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case 'x': {
                int v = 0, n = 0;
                // Takes up to two hex digits and looks one character ahead, so the first character
                // that isn't a digit stays for the outer loop. For \x41 the value is 4 * 16 + 1 =
                // 65, the letter A.
                while (n < 2 && i + 1 < text.size() && hexValue(text[i + 1]) >= 0) {
                    v = v * 16 + hexValue(text[++i]);
                    ++n;
                }
                out.push_back(static_cast<char>(v));
                break;
            }
            default:
                if (octal(e)) {
                    int v = e - '0';
                    // The first octal digit is already in v, so at most two more are read: \101
                    // gives 1, then 8, then 65. Stopping at three lets a literal digit follow the
                    // escape.
                    for (int n = 1; n < 3 && i + 1 < text.size() && octal(text[i + 1]); ++n)
                        v = v * 8 + (text[++i] - '0');
                    out.push_back(static_cast<char>(v));
                } else {
                    out.push_back(e);  // \\ \' \" \?
                }
        }
    }
    return out;
}

// Reads the default as written in the descriptor. Texts that do not parse for the kind (and the
// "nil" some schema compilers write for fields with options but no default) mean no default.
void CompileDefault(const Descriptor::FieldProto& proto, Field& field) {
    if (!proto.hasDefault || proto.defaultValue == "nil") return;
    // The raw text is kept even when the code below rejects it or the field is repeated or a
    // message. hasExplicitDefault is set only at the end, once the text has been accepted for the
    // kind.
    field.rawDefault = proto.defaultValue;
    field.hasRawDefault = true;
    if (field.repeated || field.kind == Kind::Message || field.kind == Kind::Group) return;
    const std::string& text = proto.defaultValue;
    bool ok = true;
    switch (field.kind) {
        case Kind::Int32:
        case Kind::SInt32:
        case Kind::SFixed32:
        case Kind::Int64:
        case Kind::SInt64:
        case Kind::SFixed64: {
            std::uint64_t bits;
            ok = ParseInteger(text, bits);
            // Signed kinds are parsed into 64 unsigned bits and reinterpreted, so one parser
            // serves both signed and unsigned fields.
            field.defInt = static_cast<std::int64_t>(bits);
            break;
        }
        case Kind::UInt32:
        case Kind::Fixed32:
        case Kind::UInt64:
        case Kind::Fixed64:
            ok = ParseInteger(text, field.defUInt);
            break;
        case Kind::Double:
        case Kind::Float: {
            if (text == "inf") {
                field.defNumber = HUGE_VAL;
            } else if (text == "-inf") {
                field.defNumber = -HUGE_VAL;
            } else if (text == "nan") {
                field.defNumber = std::nan("");
            } else {
                char* end = nullptr;
                field.defNumber = std::strtod(text.c_str(), &end);
                // strtod stops at the first character it can't use, so the whole text must have
                // been consumed: "1.5" passes, while "1.5x" leaves end at the x and counts as no
                // default.
                ok = !text.empty() && end && *end == '\0';
            }
            break;
        }
        case Kind::Bool:
            ok = text == "true" || text == "false";
            field.defBool = text == "true";
            break;
        case Kind::String:
            field.defString = text;
            break;
        case Kind::Bytes:
            field.defString = Unescape(text);
            break;
        case Kind::Enum:
            break;  // by name, looked up when used: the enum may load later
        case Kind::Message:
        case Kind::Group:
        case Kind::Unknown:
            ok = false;
            break;
    }
    // A failed parse may already have written a value above, so the numeric and bool defaults go
    // back to zero and the field looks as if it had no default.
    if (!ok) {
        field.defInt = 0;
        field.defUInt = 0;
        field.defNumber = 0;
        field.defBool = false;
        return;
    }
    field.hasExplicitDefault = true;
    field.defaultText = text;
}

}  // namespace

// Linear search over the field list. If two fields share a name, the one with the lower number is
// found, since IndexFields keeps the list in number order.
const Field* Type::FindByName(std::string_view name) const {
    for (const Field& f : fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// Rebuilds everything derived from t.fields: the order, the summary flags and both number indexes.
// The indexes hold positions, not pointers, so they go stale as soon as a field is added, removed
// or moved. The sort is stable, so of two fields with the same number the one added later is the
// one that number lookup finds.
void IndexFields(Type& t) {
    std::stable_sort(t.fields.begin(), t.fields.end(),
                     [](const Field& a, const Field& b) { return a.number < b.number; });
    t.anyFillable = t.anyRepeated = t.anyMessage = false;
    for (const Field& f : t.fields) {
        if (FillsDefault(f, t)) t.anyFillable = true;
        if (f.repeated) t.anyRepeated = true;
        // Repeated fields and oneof members don't count here; only plain singular message fields
        // set this flag.
        if (!f.repeated && f.message && f.oneof < 0) t.anyMessage = true;
    }
    std::uint32_t maxNumber = t.fields.empty() ? 0 : t.fields.back().number;
    // Sized to the highest number plus one, up to the limit, with -1 marking unused numbers. With
    // 5 as the highest number the vector has 6 entries; with 1000 it has 512 and the field goes to
    // the sparse map.
    t.byNumber.assign(std::min(maxNumber + 1, kDenseLimit), -1);
    t.sparse.clear();
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
        std::uint32_t n = t.fields[i].number;
        if (n < t.byNumber.size()) {
            t.byNumber[n] = static_cast<std::int32_t>(i);
        } else {
            t.sparse[n] = static_cast<std::int32_t>(i);
        }
    }
}

// Returns the one object for this name, creating an undefined one if needed. Fields keep the
// returned pointer, so a later load fills in the same object and existing references see the new
// contents. The name must come without a leading dot.
Type* Registry::GetType(const std::string& fullName) {
    auto& slot = types_[fullName];
    if (!slot) {
        slot = std::make_unique<Type>();
        slot->fullName = fullName;
        auto dot = fullName.rfind('.');
        slot->shortName = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    }
    return slot.get();
}

EnumType* Registry::GetEnum(const std::string& fullName) {
    auto& slot = enums_[fullName];
    if (!slot) {
        slot = std::make_unique<EnumType>();
        slot->fullName = fullName;
        auto dot = fullName.rfind('.');
        slot->shortName = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    }
    return slot.get();
}

// Types that were only mentioned, or have been cleared, exist in the map but are reported as not
// found.
const Type* Registry::FindType(std::string_view name) const {
    auto it = types_.find(WithoutDot(name));
    return it != types_.end() && it->second->defined ? it->second.get() : nullptr;
}

const EnumType* Registry::FindEnum(std::string_view name) const {
    auto it = enums_.find(WithoutDot(name));
    return it != enums_.end() && it->second->defined ? it->second.get() : nullptr;
}

Type* Registry::FindType(std::string_view name) {
    return const_cast<Type*>(static_cast<const Registry*>(this)->FindType(name));
}

EnumType* Registry::FindEnum(std::string_view name) {
    return const_cast<EnumType*>(static_cast<const Registry*>(this)->FindEnum(name));
}

// Rebuilds the list only when generation has moved since the last call. The entries hold raw
// pointers into the maps, so code that removes or redefines types must raise generation, or this
// would hand out stale entries.
const std::vector<Registry::Entry>& Registry::Sorted() {
    if (sortedGeneration_ == generation) return sorted_;
    sorted_.clear();
    for (const auto& [name, t] : types_) {
        if (t->defined) sorted_.push_back({"." + name, t.get(), nullptr});
    }
    for (const auto& [name, e] : enums_) {
        if (e->defined) sorted_.push_back({"." + name, nullptr, e.get()});
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Entry& a, const Entry& b) { return a.dotted < b.dotted; });
    sortedGeneration_ = generation;
    return sorted_;
}

// Can be run repeatedly on the same type: extension fields from an earlier merge are dropped
// first, then the current set is copied in from extensions_. That map is the lasting record, which
// is how extensions survive when the type itself is loaded again.
void Registry::MergeExtensions(Type& t) {
    std::erase_if(t.fields, [](const Field& f) { return f.extension; });
    IndexFields(t);  // FindByNumber below must see the fields as they are now
    if (auto it = extensions_.find(t.fullName); it != extensions_.end()) {
        for (const auto& [number, f] : it->second) {
            // A field the message declares itself wins over an extension with the same number.
            if (!t.FindByNumber(number)) t.fields.push_back(f);
        }
    }
    // The extensions were appended at the end, so the list has to be sorted and indexed again.
    IndexFields(t);
}

// Turns the descriptor structs of one load into registry types, in two passes: every type and
// enum of the load first (so names resolve whatever the file order), then the fields.
class Compiler {
  public:
    explicit Compiler(Registry& registry) : r_(registry) {}

    // The order of the loops matters. Names come first so Resolve can tell enums from messages
    // anywhere in the load. Declaring comes before fields because CompileField reads the mapEntry
    // flag of the target and the oneofs of the owner. Extensions come last, when the messages they
    // extend have their own fields.
    void Run(const std::vector<Descriptor::FileProto>& files) {
        for (const auto& file : files) {
            for (const auto& e : file.enums)
                Name(Join(file.package, e.name), true);
            for (const auto& m : file.messages)
                Names(file.package, m);
        }
        for (const auto& file : files) {
            bool proto3 = file.syntax == "proto3";
            for (const auto& e : file.enums)
                Enum(Join(file.package, e.name), e);
            for (const auto& m : file.messages)
                Declare(file.package, m, proto3);
        }
        for (const auto& file : files) {
            for (const auto& m : file.messages)
                Fields(file.package, m);
        }
        // Collects each extended type once, so it is merged a single time after all extensions of
        // the load are recorded.
        std::set<Type*> extended;
        for (const auto& file : files) {
            bool proto3 = file.syntax == "proto3";
            for (const auto& x : file.extensions)
                Extension(file.package, x, proto3, extended);
            for (const auto& m : file.messages)
                Extensions(file.package, m, proto3, extended);
        }
        for (Type* t : extended)
            r_.MergeExtensions(*t);
    }

  private:
    void Name(const std::string& full, bool isEnum) { batch_[full] = isEnum; }

    void Names(const std::string& scope, const Descriptor::MessageProto& m) {
        std::string full = Join(scope, m.name);
        Name(full, false);
        for (const auto& e : m.enums)
            Name(Join(full, e.name), true);
        for (const auto& n : m.nested)
            Names(full, n);
    }

    void Enum(const std::string& full, const Descriptor::EnumProto& d) {
        EnumType* e = r_.GetEnum(full);
        e->shortName = d.name;
        e->values = d.values;
        // The enum may be loaded again into the same object, so old names and numbers must not
        // linger.
        e->byName.clear();
        e->byNumber.clear();
        for (const auto& [name, number] : d.values) {
            e->byName[name] = number;
            e->byNumber[number] = name;  // the last name of aliased numbers wins
        }
        e->defined = true;
    }

    // Fills in what doesn't depend on other types, for this message and those nested in it. The
    // type isn't marked defined yet; Fields does that.
    void Declare(const std::string& scope, const Descriptor::MessageProto& m, bool proto3) {
        std::string full = Join(scope, m.name);
        Type* t = r_.GetType(full);
        t->shortName = m.name;
        t->mapEntry = m.mapEntry;
        t->proto3 = proto3;
        t->oneofs = m.oneofs;
        for (const auto& e : m.enums)
            Enum(Join(full, e.name), e);
        for (const auto& n : m.nested)
            Declare(full, n, proto3);
    }

    void Fields(const std::string& scope, const Descriptor::MessageProto& m) {
        std::string full = Join(scope, m.name);
        Type* t = r_.GetType(full);
        t->fields.clear();
        for (const auto& f : m.fields)
            t->fields.push_back(CompileField(f, full, *t, t->proto3));
        t->defined = true;
        t->cleared = false;
        // Clearing the fields also dropped the extensions recorded by earlier loads, so they are
        // put back here.
        r_.MergeExtensions(*t);
        for (const auto& n : m.nested)
            Fields(full, n);
    }

    void Extensions(const std::string& scope, const Descriptor::MessageProto& m, bool proto3,
                    std::set<Type*>& extended) {
        std::string full = Join(scope, m.name);
        for (const auto& x : m.extensions)
            Extension(full, x, proto3, extended);
        for (const auto& n : m.nested)
            Extensions(full, n, proto3, extended);
    }

    void Extension(const std::string& scope, const Descriptor::FieldProto& x, bool proto3,
                   std::set<Type*>& extended) {
        bool isEnum = false;
        // If the extended type hasn't been loaded, this creates an undefined one. The extension
        // waits in extensions_ and joins the message when Fields compiles it.
        Type* target = r_.GetType(Resolve(x.extendee, scope, isEnum));
        Field f = CompileField(x, scope, *target, proto3);
        f.extension = true;
        f.oneof = -1;
        // Keyed by target and number, so loading the same extension again replaces the old one
        // instead of adding a duplicate.
        r_.extensions_[target->fullName].insert_or_assign(f.number, f);
        extended.insert(target);
    }

    // A type name as written in a field: ".a.b.C" is absolute; anything else is looked up from the
    // innermost enclosing scope outwards, among this load's names and those loaded before.
    std::string Resolve(const std::string& name, const std::string& scope, bool& isEnum) {
        if (!name.empty() && name.front() == '.') {
            std::string full = name.substr(1);
            isEnum = IsEnum(full);
            return full;
        }
        // For name C in scope a.b.M this tries a.b.M.C, a.b.C, a.C and then C, and the first hit
        // wins. At each step this load's names come before the registry, so a name that changes
        // between message and enum gets its new meaning.
        std::string prefix = scope;
        for (;;) {
            std::string candidate = Join(prefix, name);
            if (auto it = batch_.find(candidate); it != batch_.end()) {
                isEnum = it->second;
                return candidate;
            }
            if (r_.FindType(candidate)) {
                isEnum = false;
                return candidate;
            }
            if (r_.FindEnum(candidate)) {
                isEnum = true;
                return candidate;
            }
            if (prefix.empty()) break;
            auto dot = prefix.rfind('.');
            prefix = dot == std::string::npos ? std::string() : prefix.substr(0, dot);
        }
        isEnum = false;
        // Nothing matched, so the name is returned as written and treated as a message. The caller
        // then gets an undefined type under that name, which a later load can still define.
        return name;
    }

    bool IsEnum(const std::string& full) {
        if (auto it = batch_.find(full); it != batch_.end()) return it->second;
        return r_.FindEnum(full) != nullptr;
    }

    Field CompileField(const Descriptor::FieldProto& d, const std::string& scope, const Type& owner,
                       bool proto3) {
        Field field;
        field.name = d.name;
        field.number = static_cast<std::uint32_t>(d.number);
        int type = d.type;
        std::string typeName;
        if (!d.typeName.empty()) {
            bool isEnum = false;
            typeName = Resolve(d.typeName, scope, isEnum);
            // A type name together with a missing or scalar type is settled by what the name
            // resolved to. An explicit group, message or enum type is left alone.
            if (type == 0 ||
                (type != static_cast<int>(Kind::Group) && type != static_cast<int>(Kind::Message) &&
                 type != static_cast<int>(Kind::Enum))) {
                type = static_cast<int>(isEnum ? Kind::Enum : Kind::Message);
            }
        }
        if (type < static_cast<int>(Kind::Double) || type > static_cast<int>(Kind::SInt64)) type = 0;
        bool needsName = type == static_cast<int>(Kind::Message) || type == static_cast<int>(Kind::Group) ||
                         type == static_cast<int>(Kind::Enum);
        // A kind that refers to another type is useless without a name, so it falls back to 0 like
        // an out-of-range type.
        if (needsName && typeName.empty()) type = 0;
        field.kind = static_cast<Kind>(type);
        field.wire = NaturalWire(field.kind);
        field.repeated = d.label == 3;
        field.required = d.label == 2;
        // protoc wraps each proto3 optional field in a synthetic oneof of its own. Those aren't
        // treated as oneofs, and an index beyond the owner's list is ignored too.
        bool realOneof = d.oneofIndex >= 0 && !d.proto3Optional &&
                         static_cast<std::size_t>(d.oneofIndex) < owner.oneofs.size();
        if (realOneof) field.oneof = d.oneofIndex;
        if (field.kind == Kind::Message || field.kind == Kind::Group) {
            field.message = r_.GetType(typeName);
            field.typeName = typeName;
            field.map = field.repeated && field.message->mapEntry;
        } else if (field.kind == Kind::Enum) {
            field.enumType = r_.GetEnum(typeName);
            field.typeName = typeName;
        }
        // Proto3 packs by default and needs an explicit 0 to turn it off; proto2 packs only on an
        // explicit 1. Kinds that can't be packed stay unpacked either way.
        field.packed =
            field.repeated && IsPackable(field.kind) && (d.packed == 1 || (proto3 && d.packed != 0));
        // Decides whether "not set" can be told from the default value. A plain proto3 int32
        // can't, but a proto3 message, oneof member or optional field can, as can any singular
        // proto2 field.
        field.presence = !field.repeated && (!proto3 || field.message || realOneof || d.proto3Optional);
        CompileDefault(d, field);
        // Both headers are built once here: one for the kind's own wire type, and one
        // length-delimited, the form packed data uses.
        EncodeTag(field.number, field.wire, field.tag, field.tagLen);
        EncodeTag(field.number, Len, field.lenTag, field.lenTagLen);
        return field;
    }

    Registry& r_;
    std::unordered_map<std::string, bool> batch_;  // full names of this load -> is an enum
};

bool Registry::Load(std::string_view bytes, std::string& error, std::size_t& offset) {
    std::vector<Descriptor::FileProto> files;
    try {
        // Parsing finishes before the registry is touched, so malformed input leaves the existing
        // types and the generation as they were.
        files = Descriptor::ReadSet(bytes);
    } catch (const Descriptor::ReadError& e) {
        error = "malformed FileDescriptorSet at offset " + std::to_string(e.offset) + ": " + e.message;
        offset = e.offset;
        return false;
    }
    Compiler(*this).Run(files);
    ++generation;
    // On success the offset is one past the end of the input plus one, so it can't be mistaken for
    // an error position inside the bytes.
    offset = bytes.size() + 1;
    return true;
}

// Destroys the type and enum objects themselves, so pointers obtained earlier become invalid.
// Clearing by name keeps the object.
void Registry::Clear() {
    types_.clear();
    enums_.clear();
    extensions_.clear();
    ++generation;
}

void Registry::Clear(std::string_view name) {
    name = WithoutDot(name);
    // Other types may point at this one, so it stays allocated, empty and undefined: fields of its
    // type then carry empty messages.
    if (auto it = types_.find(name); it != types_.end()) {
        Type& t = *it->second;
        // Set only if the type had really been defined, and kept when it is cleared again. A type
        // that was merely mentioned doesn't count as cleared.
        t.cleared = t.cleared || t.defined;
        t.defined = false;
        t.fields.clear();
        t.oneofs.clear();
        IndexFields(t);
        // Without this, loading the type again would bring its old extensions back through
        // MergeExtensions.
        extensions_.erase(t.fullName);
    }
    if (auto it = enums_.find(name); it != enums_.end()) {
        EnumType& e = *it->second;
        e.defined = false;
        e.values.clear();
        e.byName.clear();
        e.byNumber.clear();
    }
    ++generation;
}

bool Registry::ClearField(std::string_view type, std::string_view field) {
    Type* t = FindType(type);
    if (!t) return false;
    auto it =
        std::find_if(t->fields.begin(), t->fields.end(), [&](const Field& f) { return f.name == field; });
    if (it == t->fields.end()) return false;
    if (it->extension) {
        // The extension must also leave the lasting record, or the next merge would restore it.
        // This has to happen before the erase below, which invalidates the iterator.
        if (auto x = extensions_.find(t->fullName); x != extensions_.end()) x->second.erase(it->number);
    }
    t->fields.erase(it);
    IndexFields(*t);
    ++generation;
    return true;
}

}  // namespace LuaPb
