/*
 * Walks protobuf wire bytes and builds the matching Lua table on the Lua stack, guided by the type
 * descriptions in the registry. Decode starts a Decoder at the root message; Message reads the
 * tags, FieldValue stores what follows a known one, and Value reads a scalar or calls Message
 * again for a nested type. The read helpers take a cursor and an end and return the new cursor, so
 * a nested message is confined by handing it a nearer end. Malformed bytes throw PbError, and
 * FieldValue puts the field's path in front as the error rises. A Decoder serves one call to
 * Decode, so a throw need not restore its counters.
 */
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
// Nested messages, skipped groups and empty default messages share this limit, which bounds the
// C++ recursion as well as the Lua stack.
constexpr int kMaxDepth = 100;
// A tag keeps its wire type in the low three bits, which leaves 29 of 32 bits for the field
// number.
constexpr std::uint64_t kMaxFieldNumber = (1u << 29) - 1;

// Each byte carries seven bits, lowest group first, and a set top bit means more follow. AC 02
// gives 44 + (2 << 7) = 300. The output is written only on success.
const Byte* ReadVarint(const Byte* p, const Byte* end, std::uint64_t& v) {
    // One-byte values skip the loop. Empty input fails this test too and gets its truncation error
    // below.
    if (p < end && *p < 0x80) {
        v = *p;
        return p + 1;
    }
    std::uint64_t result = 0;
    // The shifts run from 0 to 63, so ten bytes at most are read. At shift 63 just the lowest bit
    // of the tenth byte fits; the others fall off the top.
    for (int shift = 0; shift < 70; shift += 7) {
        if (p >= end) throw PbError("", "truncated varint");
        Byte b = *p++;
        result |= std::uint64_t{b & 0x7fu} << shift;
        if (b < 0x80) {
            v = result;
            return p;
        }
    }
    throw PbError("", "malformed varint (longer than 10 bytes)");
}

struct Tag {
    std::uint32_t number;
    unsigned wire;
};

// Splits a tag into field number and wire type: 0x1A is 26, so the number is 26 >> 3 = 3 and the
// wire type is 26 & 7 = 2.
const Byte* ReadTag(const Byte* p, const Byte* end, Tag& tag) {
    std::uint64_t v;
    p = ReadVarint(p, end, v);
    std::uint64_t number = v >> 3;
    // Checked while still 64 bits wide: after the cast below, an oversized number could wrap round
    // to a valid one.
    if (number == 0 || number > kMaxFieldNumber)
        throw PbError("", "invalid field number " + std::to_string(number));
    if ((v & 7) > Fixed32Wire) throw PbError("", "invalid wire type " + std::to_string(v & 7));
    tag = {static_cast<std::uint32_t>(number), static_cast<unsigned>(v & 7)};
    return p;
}

// An end-group tag must close the group being read.
void CheckGroupEnd(const Tag& tag, std::uint32_t group) {
    // Outside a group the expected number is 0, which ReadTag never lets through, so an end-group
    // tag there always throws.
    if (tag.number != group) throw PbError("", "unexpected end-group tag " + std::to_string(tag.number));
}

// Reads a length prefix and checks the bytes it announces are all there.
const Byte* ReadLength(const Byte* p, const Byte* end, const Byte*& contentEnd) {
    std::uint64_t len;
    p = ReadVarint(p, end, len);
    // The length is compared with the bytes left rather than added to the pointer first, since a
    // huge length would overflow the pointer. A length of 5 with 3 bytes left throws.
    if (len > static_cast<std::uint64_t>(end - p)) throw PbError("", "length runs past the end of the data");
    contentEnd = p + len;
    return p;
}

// Builds the value from little-endian bytes one at a time, so neither the host's byte order nor
// the alignment of p matters. For a 32-bit type, 01 02 00 00 gives 1 + (2 << 8) = 513.
template <class T>
const Byte* ReadFixed(const Byte* p, const Byte* end, T& v) {
    if (end - p < static_cast<std::ptrdiff_t>(sizeof(T))) throw PbError("", "truncated fixed-width value");
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<decltype(bits)>(std::uint64_t{p[i]} << (8 * i));
    v = static_cast<T>(bits);
    return p + sizeof(T);
}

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
    Decoder(lua_State* L, Registry& r) : L_(L), registry_(r), options_(r.options) {}

    // Decodes fields up to `end` (or up to the end-group tag of `group`) into the table at `table`.
    // A type that is not (or no longer) loaded has no fields: its bytes are all skipped.
    const Byte* Message(const Type& t, const Byte* p, const Byte* end, int table, bool fresh,
                        std::uint32_t group) {
        if (++depth_ > kMaxDepth) throw PbError("", "nesting deeper than 100 levels");
        // Outer tables stay on the stack while inner ones are read, so each level must reserve its
        // own slots.
        if (!lua_checkstack(L_, 8)) throw PbError("", "Lua stack exhausted");
        DefaultsMode mode = options_.defaults;
        // Auto is settled for each message type, so a proto2 message inside a proto3 one gets no
        // scalar defaults while its parent does.
        if (mode == DefaultsMode::Auto) mode = t.proto3 ? DefaultsMode::Values : DefaultsMode::None;
        bool scalars = mode == DefaultsMode::Values && t.anyFillable;
        // Any mode but None fills missing arrays, the metatable mode included; nested messages
        // depend on their own option alone.
        bool arrays = t.anyRepeated && (mode != DefaultsMode::None || options_.decodeDefaultArray);
        bool messages = t.anyMessage && options_.decodeDefaultMessage;
        bool fill = scalars || arrays || messages;
        SeenSet seen(fill ? t.fields.size() : 0);
        bool closed = false;
        while (p < end) {
            Tag tag;
            p = ReadTag(p, end, tag);
            if (tag.wire == EndGroup) {
                CheckGroupEnd(tag, group);
                closed = true;
                break;
            }
            // Unknown field numbers are stepped over and leave no trace in the table.
            const Field* f = t.FindByNumber(tag.number);
            if (!f) {
                p = Skip(tag.wire, tag.number, p, end);
                continue;
            }
            // The pointer difference is the field's index, which holds because FindByNumber points
            // into t.fields. FillDefaults looks fields up by the same index.
            if (fill) seen.Set(static_cast<std::size_t>(f - t.fields.data()));
            p = FieldValue(t, *f, tag.wire, p, end, table);
        }
        // Running out of bytes is the normal end of a message, but a group must be closed by its
        // own tag.
        if (group != 0 && !closed) throw PbError("", "group without its end tag");
        if (fill) FillDefaults(t, seen, table, fresh, scalars, arrays, messages);
        // In this mode scalars is false, so absent scalars are not written into the table itself;
        // the metatable is attached instead.
        if (mode == DefaultsMode::Metatable) {
            PushDefaultsTable(L_, registry_, t, true);
            lua_setmetatable(L_, table);
        }
        --depth_;
        return p;
    }

    // Replaces the value on top of the stack by what the type's pb.hook function returns for it
    // (when it returns something).
    void Hook(const std::string& typeName) { CallHook(L_, registry_, "hooks", typeName); }

  private:
    // Reads one occurrence of a field and stores it in the table, leaving the Lua stack at the
    // height it found.
    const Byte* FieldValue(const Type& t, const Field& f, unsigned wire, const Byte* p, const Byte* end,
                           int table) {
        if (f.repeated) {
            // A packable repeated field is accepted both as one length-delimited run and as one
            // element per tag, and the two may be mixed in a message.
            bool packed = wire == Len && IsPackable(f.kind);
            if (!packed && wire != f.wire) WrongWire(f, wire);
            int array = Array(f, table);
            // Counting on from the current length makes later occurrences append: with two
            // elements present, a packed run of three fills slots 3 to 5.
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
                // n counts the elements already stored, so n + 1 is the Lua index of the one that
                // failed. Inner levels prepend first, which builds paths such as .items[3].id.
                e.Prepend("." + f.name + (f.map ? "" : "[" + std::to_string(n + 1) + "]"));
                throw;
            }
            lua_pop(L_, 1);
            return p;
        }
        // Stays outside the try block because WrongWire already names the field; caught below, the
        // name would appear twice.
        if (wire != f.wire) WrongWire(f, wire);
        try {
            if (f.oneof >= 0) SwitchOneof(t, f, table);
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
            // The stack holds name, old table, value. Taking out the old table puts the name
            // directly under the value, as lua_rawset needs.
            if (existing) lua_remove(L_, existing);
            lua_rawset(L_, table);
        } catch (PbError& e) {
            e.Prepend("." + f.name);
            throw;
        }
        return p;
    }

    [[noreturn]] void WrongWire(const Field& f, unsigned wire) {
        throw PbError("." + f.name, "wire type " + std::to_string(wire) + " (" + WireName(wire) + ") where " +
                                        KindName(f.kind) + " expects " + std::to_string(f.wire) + " (" +
                                        WireName(f.wire) + ")");
    }

    static const char* WireName(unsigned wire) {
        static const char* const names[] = {"varint",      "fixed64",   "length-delimited",
                                            "group start", "group end", "fixed32"};
        return wire < 6 ? names[wire] : "invalid";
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

    // Pushes exactly one value. Varint kinds are read at full 64-bit width and then narrowed, so a
    // negative int32 sent as ten bytes comes out right from its low 32 bits.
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
                // Undoes zigzag coding, where the low bit is the sign: 4 gives 2 ^ 0 = 2, and 3
                // gives 1 ^ 0xFFFFFFFF, which is -2 as a signed value.
                lua_pushnumber(L_, static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1)));
                return p;
            }
            case Kind::Int64:
                p = ReadVarint(p, end, v);
                // A Lua number held as a double is exact only up to 2^53, so the option decides
                // the form in which 64-bit values reach Lua.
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
                PushEnum(L_, f.enumType, static_cast<std::int32_t>(v), options_);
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
                // Copies the bit pattern; a cast would convert the integer's value, and a pointer
                // cast would break the aliasing rules.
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
                // The explicit length keeps zero bytes inside the value.
                lua_pushlstring(L_, reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p));
                return stop;
            }
            case Kind::Message:
            case Kind::Group:
                break;
        }
        throw PbError("", "internal: not a scalar field");
    }

    // One map entry {1: key, 2: value} stored as map[key] = value; a missing half takes its default.
    const Byte* MapEntry(const Field& f, const Byte* p, const Byte* end, int map) {
        const Type& entry = *f.message;
        // The code below takes fields[0] as the key and fields[1] as the value, so an entry type
        // of another shape cannot be read.
        if (!entry.defined || entry.fields.size() != 2) throw PbError("", "map entry type is not loaded");
        const Field& kf = entry.fields[0];
        const Field& vf = entry.fields[1];
        const Byte* stop;
        p = ReadLength(p, end, stop);
        // Two nils hold the places of key and value, and nil later means that half was absent. The
        // key lies below the value, the order the final lua_rawset needs, whichever half comes
        // first in the bytes.
        lua_pushnil(L_);
        lua_pushnil(L_);
        int keySlot = lua_gettop(L_) - 1, valueSlot = keySlot + 1;
        while (p < stop) {
            Tag tag;
            p = ReadTag(p, stop, tag);
            if (tag.wire == EndGroup) CheckGroupEnd(tag, 0);
            if (tag.number == kf.number) {
                if (tag.wire != kf.wire) WrongWire(kf, tag.wire);
                p = Scalar(kf, p, stop);
                lua_replace(L_, keySlot);
            } else if (tag.number == vf.number) {
                if (tag.wire != vf.wire) WrongWire(vf, tag.wire);
                // A repeated message value merges into the one already read, as an ordinary
                // message field does; a repeated key or scalar value simply replaces the earlier
                // one.
                p = Value(vf, p, stop, lua_istable(L_, valueSlot) ? valueSlot : 0);
                lua_replace(L_, valueSlot);
            } else {
                p = Skip(tag.wire, tag.number, p, stop);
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
        // Pops both slots. A later entry with the same key replaces this one.
        lua_rawset(L_, map);
        return stop;
    }

    // Returns the position just after a value nobody wants. It still checks bounds, so damaged
    // unknown fields are errors too.
    const Byte* Skip(unsigned wire, std::uint32_t number, const Byte* p, const Byte* end) {
        std::uint64_t v;
        switch (wire) {
            case Varint:
                return ReadVarint(p, end, v);
            case Fixed64Wire:
                if (end - p < 8) throw PbError("", "truncated fixed-width value");
                return p + 8;
            case Fixed32Wire:
                if (end - p < 4) throw PbError("", "truncated fixed-width value");
                return p + 4;
            case Len: {
                const Byte* stop;
                ReadLength(p, end, stop);
                return stop;
            }
            case StartGroup:
                // With no length to jump by, a group has to be walked tag by tag to find its end.
                return SkipGroup(number, p, end);
            default:
                throw PbError("", "invalid wire type " + std::to_string(wire));
        }
    }

    // Skip and SkipGroup call each other for nested groups, so the depth limit must count here as
    // well.
    const Byte* SkipGroup(std::uint32_t number, const Byte* p, const Byte* end) {
        if (++depth_ > kMaxDepth) throw PbError("", "nesting deeper than 100 levels");
        for (;;) {
            if (p >= end) throw PbError("", "group without its end tag");
            Tag tag;
            p = ReadTag(p, end, tag);
            if (tag.wire == EndGroup) {
                CheckGroupEnd(tag, number);
                --depth_;
                return p;
            }
            p = Skip(tag.wire, tag.number, p, end);
        }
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

    // A new table for a repeated or map field, with the metatable pb.defaults("*array"/"*map") set.
    void NewArray(const Field& f) {
        lua_newtable(L_);
        const char* meta = f.map ? "*map" : "*array";
        // The flags spare the lookup in the module's Lua data when no such metatable has been set.
        if (!(f.map ? registry_.mapMeta : registry_.arrayMeta)) return;
        PushLuaData(L_, registry_);
        lua_getfield(L_, -1, meta);
        // The stack holds the new table, the module data and the metatable, which puts the new
        // table at -3.
        lua_setmetatable(L_, -3);
        lua_pop(L_, 1);
    }

    // Only one member of a oneof is set: a new one clears the previous, and t[oneof] names it.
    void SwitchOneof(const Type& t, const Field& f, int table) {
        const std::string& oneof = t.oneofs[static_cast<std::size_t>(f.oneof)];
        lua_pushlstring(L_, oneof.data(), oneof.size());
        lua_rawget(L_, table);
        std::size_t n;
        // The type is tested first because lua_tolstring would turn a number into a string in
        // place.
        const char* previous = lua_type(L_, -1) == LUA_TSTRING ? lua_tolstring(L_, -1, &n) : nullptr;
        if (previous && std::string_view(previous, n) != f.name) {
            lua_pushnil(L_);
            lua_rawset(L_, table);  // the previous member's name is the key
        } else {
            lua_pop(L_, 1);
        }
        // If the oneof "choice" named "a" and "b" arrives, t.a is now nil and t.choice becomes
        // "b". When the same member arrives again its value is kept, so messages can merge.
        lua_pushlstring(L_, oneof.data(), oneof.size());
        lua_pushlstring(L_, f.name.data(), f.name.size());
        lua_rawset(L_, table);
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
                // Members of a oneof are left out, since a filled-in member would look like the
                // chosen one.
                fills = messages && f.oneof < 0 &&
                        std::find(filling_.begin(), filling_.end(), f.message) == filling_.end();
            } else {
                fills = scalars && FillsDefault(f, t);
            }
            if (!fills) continue;
            lua_pushlstring(L_, f.name.data(), f.name.size());
            // seen covers only the bytes just read. A merged table may hold the field from an
            // earlier occurrence, and a default must not overwrite it.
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
    int depth_ = 0;
    // Works as a stack of the types EmptyMessage is currently building, innermost last.
    std::vector<const Type*> filling_;
};

}  // namespace

// index must be an absolute stack position, because decoding pushes values and would shift a
// negative one. Pass fresh as false when the table may already hold fields that defaults must not
// replace.
void Decode(lua_State* L, Registry& registry, const Type& type, std::string_view bytes, int index,
            bool fresh) {
    const auto* p = reinterpret_cast<const Byte*>(bytes.data());
    Decoder(L, registry).Message(type, p, p + bytes.size(), index, fresh, 0);
    // Message runs no hook for the type it is given, so the root's is called here. The result goes
    // back into the slot at index, where the caller finds it in place of the table.
    if (type.decodeHook && registry.options.hooks) {
        lua_pushvalue(L, index);
        CallHook(L, registry, "hooks", type.fullName);
        lua_replace(L, index);
    }
}

}  // namespace LuaPb
