#include "pb/pb_decode.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pb/pb_error.hpp"
#include "pb/pb_values.hpp"

namespace LuaPb {

namespace {

using Byte = std::uint8_t;
constexpr int kMaxDepth = 100;

// A varint at p, without throwing: false when the bytes end first or it runs past 10 bytes.
bool TryVarint(const Byte*& p, const Byte* end, std::uint64_t& v) {
    if (p < end && *p < 0x80) {
        v = *p++;
        return true;
    }
    std::uint64_t result = 0;
    const Byte* q = p;
    for (int shift = 0; shift < 70; shift += 7) {
        if (q >= end) return false;
        Byte b = *q++;
        result |= std::uint64_t{b & 0x7fu} << shift;
        if (b < 0x80) {
            v = result;
            p = q;
            return true;
        }
    }
    return false;
}

// Finds the end tag closing the group `number` whose start tag ends at p, nested groups and all;
// false when the bytes hold no such end (or are unreadable before it). Each tag read spends one of
// `budget`: bytes full of unclosed group starts, each searched to the end, cost a few reads per
// byte, not a search per start.
bool ScanGroup(std::uint64_t number, const Byte* p, const Byte* end, const Byte*& after, int depth,
               std::size_t& budget) {
    if (depth > kMaxDepth) return false;
    while (p < end) {
        if (budget == 0) return false;
        --budget;
        std::uint64_t tag, v;
        if (!TryVarint(p, end, tag)) return false;
        switch (tag & 7) {
            case Varint:
                if (!TryVarint(p, end, v)) return false;
                break;
            case Fixed64Wire:
                if (end - p < 8) return false;
                p += 8;
                break;
            case Fixed32Wire:
                if (end - p < 4) return false;
                p += 4;
                break;
            case Len:
                if (!TryVarint(p, end, v) || v > static_cast<std::uint64_t>(end - p)) return false;
                p += v;
                break;
            case StartGroup:
                if (!ScanGroup(tag >> 3, p, end, p, depth + 1, budget)) return false;
                break;
            case EndGroup:
                if ((tag >> 3) != number) return false;
                after = p;
                return true;
            default:
                return false;
        }
    }
    return false;
}

const char* WireName(unsigned wire) {
    static const char* const names[] = {"varint", "64bit", "bytes", "gstart", "gend", "32bit"};
    return wire < 6 ? names[wire] : "<unknown>";
}

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

struct Tag {
    std::uint64_t number;
    unsigned wire;
};

// Which fields of one message the bytes held, for filling in the rest with defaults.
class SeenSet {
  public:
    // Up to 256 fields fit in the four inline words without a heap allocation. A type with 300
    // fields takes (300 + 63) / 64 = 5 words in big_.
    explicit SeenSet(std::size_t count) {
        if (count > 256) {
            big_.assign((count + 63) / 64, 0);
            bits_ = big_.data();
        }
    }
    void Set(std::size_t i) { bits_[i / 64] |= std::uint64_t{1} << (i % 64); }
    bool Has(std::size_t i) const { return (bits_[i / 64] >> (i % 64)) & 1; }

  private:
    std::uint64_t inline_[4] = {};
    std::vector<std::uint64_t> big_;
    // Points into this object or into big_, so a default copy would still refer to the source's
    // storage. Pass a SeenSet by reference.
    std::uint64_t* bits_ = inline_;
};

class Decoder {
  public:
    Decoder(lua_State* L, Registry& r, const Byte* base, std::size_t size)
        : L_(L), registry_(r), options_(r.options), base_(base), scanBudget_(4 * size + 64) {}

    // Pushes the metatables decoded arrays and maps get, once per decode.
    void PushMetatables() {
        PushLuaData(L_, registry_);
        int data = lua_gettop(L_);
        if (registry_.arrayMeta) {
            lua_getfield(L_, data, "*arr");
            arrayMeta_ = lua_gettop(L_);
        }
        if (registry_.mapMeta) {
            lua_getfield(L_, data, "*map");
            mapMeta_ = lua_gettop(L_);
        }
    }

    // Decodes fields up to `end` (or up to the end tag of the group `group`) into the table at
    // `table`; `fill` puts in the defaults the options ask for. A type that is not (or not yet)
    // loaded has no fields: its bytes are all skipped, as are those of fields whose type pb.clear
    // removed.
    const Byte* Message(const Type& t, const Byte* p, const Byte* end, int table, bool fresh,
                        std::uint64_t group, bool fill = true) {
        if (++depth_ > kMaxDepth) throw PbError("", "nesting deeper than 100 levels");
        if (!lua_checkstack(L_, 8)) throw PbError("", "Lua stack exhausted");
        DefaultsMode mode = options_.defaults;
        if (mode == DefaultsMode::Auto) mode = t.proto3 ? DefaultsMode::Values : DefaultsMode::None;
        if (!fill) mode = DefaultsMode::None;
        bool scalars = mode == DefaultsMode::Values && t.anyFillable;
        bool arrays = fill && t.anyRepeated && (mode != DefaultsMode::None || options_.decodeDefaultArray);
        bool messages = fill && t.anyMessage && options_.decodeDefaultMessage;
        bool filling = scalars || arrays || messages;
        SeenSet seen(filling ? t.fields.size() : 0);
        bool closed = false;
        while (p < end) {
            Tag tag;
            const Byte* at = p;
            p = Unreadable([&] { return ReadTag(p, end, tag); });
            if (tag.wire == EndGroup && group != 0 && tag.number == group) {
                closed = true;
                break;
            }
            const Field* f =
                tag.number <= UINT32_MAX ? t.FindByNumber(static_cast<std::uint32_t>(tag.number)) : nullptr;
            if (!f || (f->message && f->message->cleared)) {
                p = Unreadable([&] { return SkipUnknown(tag, at, p, end); });
                continue;
            }
            readKnown = true;
            if (filling) seen.Set(static_cast<std::size_t>(f - t.fields.data()));
            p = FieldValue(t, *f, tag.wire, p, end, table);
        }
        if (group != 0 && !closed) throw PbError("", "group without its end tag at offset " + Offset(p));
        if (filling) FillDefaults(t, seen, table, fresh, scalars, arrays, messages);
        if (mode == DefaultsMode::Metatable) {
            PushDefaultsTable(L_, registry_, t);
            lua_setmetatable(L_, table);
        }
        --depth_;
        return p;
    }

    // Replaces the value on top of the stack by what the type's pb.hook function returns for it
    // (when it returns something).
    void Hook(const std::string& typeName) { CallHook(L_, registry_, "hooks", typeName); }

    // Pushes the decoded form of an empty message of `t`, defaults and all; types already being
    // filled in this way are left out, so a recursive type does not fill itself forever.
    void EmptyMessage(const Type& t) {
        // The root message is not in filling_, so with message defaults on, a type that contains
        // itself gets one empty child when the field is absent, and that child gets none.
        lua_createtable(L_, 0, static_cast<int>(std::min<std::size_t>(t.fields.size(), 32)));
        filling_.push_back(&t);
        // With both pointers null the read loop does not run, and Message goes straight to the
        // defaults.
        Message(t, nullptr, nullptr, lua_gettop(L_), true, 0);
        filling_.pop_back();
        if (t.decodeHook && options_.hooks) Hook(t.fullName);
    }

    bool readKnown = false;  // a field of a loaded type was met: from then on bad bytes raise

  private:
    std::string Offset(const Byte* p) const { return std::to_string(p - base_ + 1); }

    // Runs a read of bytes that belong to no field of the type (a tag, an unknown field); what it
    // raises is marked as such.
    template <class Read>
    const Byte* Unreadable(Read&& read) {
        try {
            return read();
        } catch (PbError& e) {
            e.unreadable = true;
            throw;
        }
    }

    const Byte* ReadVarint(const Byte* p, const Byte* end, std::uint64_t& v) {
        const Byte* start = p;
        if (!TryVarint(p, end, v)) throw FieldError("invalid varint value at offset " + Offset(start));
        return p;
    }

    const Byte* ReadTag(const Byte* p, const Byte* end, Tag& tag) {
        std::uint64_t v;
        p = ReadVarint(p, end, v);
        tag = {v >> 3, static_cast<unsigned>(v & 7)};
        return p;
    }

    // Reads a length prefix and checks the bytes it announces are all there.
    const Byte* ReadLength(const Byte* p, const Byte* end, const Byte*& contentEnd) {
        const Byte* start = p;
        std::uint64_t len = 0;
        if (!TryVarint(p, end, len))
            throw FieldError("invalid bytes length: 0 (at offset " + Offset(start) + ")");
        if (len > static_cast<std::uint64_t>(end - p)) {
            throw FieldError("unfinished bytes (len " + std::to_string(len) + " at offset " + Offset(p) +
                             ")");
        }
        contentEnd = p + len;
        return p;
    }

    template <class T>
    const Byte* ReadFixed(const Byte* p, const Byte* end, T& v) {
        if (end - p < static_cast<std::ptrdiff_t>(sizeof(T))) {
            throw FieldError(std::string(sizeof(T) == 4 ? "invalid fixed32" : "invalid fixed64") +
                             " value at offset " + Offset(p));
        }
        std::make_unsigned_t<T> bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<decltype(bits)>(std::uint64_t{p[i]} << (8 * i));
        v = static_cast<T>(bits);
        return p + sizeof(T);
    }

    // Skips the value of a field the type does not have. A group start tag whose end cannot be
    // found is skipped alone, as is a stray end tag.
    const Byte* SkipUnknown(const Tag& tag, const Byte* at, const Byte* p, const Byte* end) {
        std::uint64_t v;
        switch (tag.wire) {
            case Varint:
                return ReadVarint(p, end, v);
            case Fixed64Wire: {
                std::uint64_t x;
                return ReadFixed(p, end, x);
            }
            case Fixed32Wire: {
                std::uint32_t x;
                return ReadFixed(p, end, x);
            }
            case Len: {
                const Byte* stop;
                ReadLength(p, end, stop);
                return stop;
            }
            case StartGroup: {
                const Byte* after = p;
                return ScanGroup(tag.number, p, end, after, depth_, scanBudget_) ? after : p;
            }
            case EndGroup:
                return p;  // a stray end tag: nothing to skip
            default:
                throw FieldError("invalid wire type " + std::to_string(tag.wire) + " at offset " +
                                 Offset(at));
        }
    }

    const Byte* FieldValue(const Type& t, const Field& f, unsigned wire, const Byte* p, const Byte* end,
                           int table) {
        if (f.repeated) {
            bool packed = wire == Len && IsPackable(f.kind);
            if (!packed && wire != f.wire) Mismatch(f, wire, p);
            int array = Array(f, table);
            auto n = static_cast<int>(lua_objlen(L_, array));
            try {
                if (packed) {
                    const Byte* stop;
                    p = ReadLength(p, end, stop);
                    bool hooked = f.enumType && f.enumType->decodeHook && options_.hooks;
                    while (p < stop) {
                        p = Scalar(f, p, stop);
                        if (hooked) Hook(f.enumType->fullName);
                        lua_rawseti(L_, array, ++n);
                    }
                } else if (f.map) {
                    ++n;
                    p = MapEntry(f, p, end, array);
                } else {
                    p = Value(f, p, end, 0);
                    lua_rawseti(L_, array, ++n);
                }
            } catch (PbError& e) {
                e.Prepend("." + f.name + (f.map ? "" : "[" + std::to_string(n + 1) + "]"));
                e.ownValue = false;
                throw;
            }
            lua_pop(L_, 1);
            return p;
        }
        if (wire != f.wire) Mismatch(f, wire, p);
        try {
            // Every member of a oneof the bytes hold is kept; the oneof's name gives the last.
            if (f.oneof >= 0) {
                const std::string& oneof = t.oneofs[static_cast<std::size_t>(f.oneof)];
                lua_pushlstring(L_, oneof.data(), oneof.size());
                lua_pushlstring(L_, f.name.data(), f.name.size());
                lua_rawset(L_, table);
            }
            lua_pushlstring(L_, f.name.data(), f.name.size());
            int existing = 0;
            if (f.message) {
                // A message field seen twice merges into the table already there.
                lua_pushvalue(L_, -1);
                lua_rawget(L_, table);
                if (lua_istable(L_, -1)) {
                    existing = lua_gettop(L_);
                } else {
                    lua_pop(L_, 1);
                }
            }
            p = Value(f, p, end, existing);
            if (existing) lua_remove(L_, existing);
            lua_rawset(L_, table);
        } catch (PbError& e) {
            if (!e.ownValue) e.Prepend("." + f.name);
            e.ownValue = false;
            throw;
        }
        return p;
    }

    [[noreturn]] void Mismatch(const Field& f, unsigned wire, const Byte* p) {
        throw FieldError(std::string("type mismatch for ") + (f.repeated ? "repeated " : "") + "field " +
                         Quoted(f.name) + " at offset " + Offset(p) + ", " + WireName(f.wire) +
                         " expected for type " + KindName(f.kind) + ", got " + WireName(wire));
    }

    // Pushes one value of `f`; a message decodes into `into` when given, else into a new table.
    const Byte* Value(const Field& f, const Byte* p, const Byte* end, int into) {
        if (!f.message) {
            p = Scalar(f, p, end);
            if (f.enumType && f.enumType->decodeHook && options_.hooks) Hook(f.enumType->fullName);
            return p;
        }
        // A table being merged into is not fresh, and FillDefaults must then look before it writes
        // a default.
        bool fresh = into == 0;
        if (fresh) {
            // Sized for its fields up front: growing a table by rehashing costs more than the slack.
            lua_createtable(L_, 0, static_cast<int>(std::min<std::size_t>(f.message->fields.size(), 32)));
            into = lua_gettop(L_);
        } else {
            // A second reference is pushed so that callers find exactly one new value on top,
            // whether the table is new or merged.
            lua_pushvalue(L_, into);
        }
        // A group has no length, so it gets the parent's end and its own number, and Message
        // returns where the end tag left off.
        if (f.kind == Kind::Group) {
            p = Message(*f.message, p, end, lua_gettop(L_), fresh, f.number);
        } else {
            const Byte* stop;
            p = ReadLength(p, end, stop);
            Message(*f.message, p, stop, lua_gettop(L_), fresh, 0);
            p = stop;
        }
        // Runs after the fields and defaults are in place. A message split over two occurrences is
        // hooked after each of them.
        if (f.message->decodeHook && options_.hooks) Hook(f.message->fullName);
        return p;
    }

    const Byte* Scalar(const Field& f, const Byte* p, const Byte* end) {
        std::uint64_t v;
        switch (f.kind) {
            case Kind::Int32:
                p = ReadVarint(p, end, v);
                lua_pushnumber(L_, static_cast<std::int32_t>(v));
                return p;
            case Kind::UInt32:
                p = ReadVarint(p, end, v);
                lua_pushnumber(L_, static_cast<std::uint32_t>(v));
                return p;
            case Kind::SInt32: {
                p = ReadVarint(p, end, v);
                auto u = static_cast<std::uint32_t>(v);
                lua_pushnumber(L_, static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1)));
                return p;
            }
            case Kind::Int64:
                p = ReadVarint(p, end, v);
                PushInt64(L_, static_cast<std::int64_t>(v), options_.int64);
                return p;
            case Kind::UInt64:
                p = ReadVarint(p, end, v);
                PushUInt64(L_, v, options_.int64);
                return p;
            case Kind::SInt64:
                p = ReadVarint(p, end, v);
                PushInt64(L_, static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1)), options_.int64);
                return p;
            case Kind::Bool:
                p = ReadVarint(p, end, v);
                lua_pushboolean(L_, v != 0);
                return p;
            case Kind::Enum:
                p = ReadVarint(p, end, v);
                PushEnum(L_, f.enumType, v, options_);
                return p;
            case Kind::Fixed32: {
                std::uint32_t x;
                p = ReadFixed(p, end, x);
                lua_pushnumber(L_, x);
                return p;
            }
            case Kind::SFixed32: {
                std::int32_t x;
                p = ReadFixed(p, end, x);
                lua_pushnumber(L_, x);
                return p;
            }
            case Kind::Float: {
                std::uint32_t x;
                p = ReadFixed(p, end, x);
                float d;
                std::memcpy(&d, &x, 4);
                lua_pushnumber(L_, d);
                return p;
            }
            case Kind::Fixed64: {
                std::uint64_t x;
                p = ReadFixed(p, end, x);
                PushUInt64(L_, x, options_.int64);
                return p;
            }
            case Kind::SFixed64: {
                std::int64_t x;
                p = ReadFixed(p, end, x);
                PushInt64(L_, x, options_.int64);
                return p;
            }
            case Kind::Double: {
                std::uint64_t x;
                p = ReadFixed(p, end, x);
                double d;
                std::memcpy(&d, &x, 8);
                lua_pushnumber(L_, d);
                return p;
            }
            case Kind::String:
            case Kind::Bytes: {
                const Byte* stop;
                p = ReadLength(p, end, stop);
                lua_pushlstring(L_, reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p));
                return stop;
            }
            case Kind::Unknown:
                throw FieldError("unknown type <unknown> (0) for field " + Quoted(f.name) + " at offset " +
                                 Offset(p));
            case Kind::Message:
            case Kind::Group:
                break;
        }
        throw PbError("", "internal: not a scalar field");
    }

    // One map entry {1: key, 2: value} stored as map[key] = value; a missing half takes its default.
    const Byte* MapEntry(const Field& f, const Byte* p, const Byte* end, int map) {
        const Type& entry = *f.message;
        if (!entry.defined || entry.fields.size() != 2) throw PbError("", "map entry type is not loaded");
        const Field& kf = entry.fields[0];
        const Field& vf = entry.fields[1];
        const Byte* stop;
        p = ReadLength(p, end, stop);
        lua_pushnil(L_);
        lua_pushnil(L_);
        int keySlot = lua_gettop(L_) - 1, valueSlot = keySlot + 1;
        while (p < stop) {
            Tag tag;
            const Byte* at = p;
            p = Unreadable([&] { return ReadTag(p, stop, tag); });
            if (tag.number == kf.number) {
                if (tag.wire != kf.wire) Mismatch(kf, tag.wire, p);
                p = Scalar(kf, p, stop);
                lua_replace(L_, keySlot);
            } else if (tag.number == vf.number) {
                if (tag.wire != vf.wire) Mismatch(vf, tag.wire, p);
                p = Value(vf, p, stop, lua_istable(L_, valueSlot) ? valueSlot : 0);
                lua_replace(L_, valueSlot);
            } else {
                p = Unreadable([&] { return SkipUnknown(tag, at, p, stop); });
            }
        }
        if (lua_isnil(L_, keySlot)) {
            PushDefault(L_, kf, options_);
            lua_replace(L_, keySlot);
        }
        if (lua_isnil(L_, valueSlot)) {
            if (vf.message) {
                EmptyMessage(*vf.message);  // an absent message value is an empty one, defaults and all
            } else {
                PushDefault(L_, vf, options_);
            }
            lua_replace(L_, valueSlot);
        }
        lua_rawset(L_, map);
        return stop;
    }

    // The array of a repeated field (or the table of a map), created on first use.
    int Array(const Field& f, int table) {
        // Leaves the array on the stack and returns its index; the caller pops it.
        lua_pushlstring(L_, f.name.data(), f.name.size());
        lua_rawget(L_, table);
        if (!lua_istable(L_, -1)) {
            lua_pop(L_, 1);
            NewArray(f);
            lua_pushlstring(L_, f.name.data(), f.name.size());
            lua_pushvalue(L_, -2);
            lua_rawset(L_, table);
        }
        return lua_gettop(L_);
    }

    // A new table for a repeated or map field, with the metatable pb.defaults("*arr"/"*map") set.
    void NewArray(const Field& f) {
        lua_newtable(L_);
        int meta = f.map ? mapMeta_ : arrayMeta_;
        if (meta == 0) return;
        lua_pushvalue(L_, meta);
        lua_setmetatable(L_, -2);
    }

    void FillDefaults(const Type& t, const SeenSet& seen, int table, bool fresh, bool scalars, bool arrays,
                      bool messages) {
        for (std::size_t i = 0; i < t.fields.size(); ++i) {
            const Field& f = t.fields[i];
            if (seen.Has(i)) continue;
            bool fills;
            if (f.repeated) {
                fills = arrays;
            } else if (f.message) {
                fills = messages && f.oneof < 0 && !f.message->cleared &&
                        std::find(filling_.begin(), filling_.end(), f.message) == filling_.end();
            } else {
                fills = scalars && FillsDefault(f, t);
            }
            if (!fills) continue;
            lua_pushlstring(L_, f.name.data(), f.name.size());
            if (!fresh) {
                lua_pushvalue(L_, -1);
                lua_rawget(L_, table);
                bool present = !lua_isnil(L_, -1);
                lua_pop(L_, 1);
                if (present) {
                    lua_pop(L_, 1);
                    continue;
                }
            }
            if (f.repeated) {
                NewArray(f);
            } else if (f.message) {
                EmptyMessage(*f.message);
            } else {
                PushDefault(L_, f, options_);
            }
            lua_rawset(L_, table);
        }
    }

    lua_State* L_;
    Registry& registry_;
    const Options& options_;
    const Byte* base_;        // start of the bytes: offsets in errors are 1-based from here
    std::size_t scanBudget_;  // tags ScanGroup may still read
    int depth_ = 0;
    int arrayMeta_ = 0, mapMeta_ = 0;  // stack slots of the metatables, 0 for none
    // Works as a stack of the types EmptyMessage is currently building, innermost last.
    std::vector<const Type*> filling_;
};

}  // namespace

void Decode(lua_State* L, Registry& registry, const Type& type, std::string_view bytes, int index, bool fresh,
            const DecodeCall& call) {
    const auto* p = reinterpret_cast<const Byte*>(bytes.data());
    int top = lua_gettop(L);
    {
        Decoder decoder(L, registry, p, bytes.size());
        decoder.PushMetatables();
        try {
            decoder.Message(type, p, p + bytes.size(), index, fresh, 0, call.fill);
        } catch (PbError& e) {
            // Bytes in which not one field of the type can be read decode to its empty message, as
            // the common module's do; once a field was read, bad bytes raise rather than give part
            // of a message as if it were whole.
            if (!e.unreadable || decoder.readKnown) throw;
            lua_settop(L, top);
            Decoder empty(L, registry, p, 0);
            empty.PushMetatables();
            empty.Message(type, nullptr, nullptr, index, fresh, 0, call.fill);
        }
        lua_settop(L, top);
    }
    if (call.hook && type.decodeHook && registry.options.hooks) {
        lua_pushvalue(L, index);
        CallHook(L, registry, "hooks", type.fullName);
        lua_replace(L, index);
    }
}

void PushEmptyMessage(lua_State* L, Registry& registry, const Type& type) {
    Decoder decoder(L, registry, nullptr, 0);
    int top = lua_gettop(L);
    decoder.PushMetatables();
    decoder.EmptyMessage(type);
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
}

}  // namespace LuaPb
