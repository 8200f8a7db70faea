/*
 * Serializes a Lua table to protobuf wire format, led by the message type's field list and not by
 * the table's keys. Encode applies the outermost hook and starts Encoder::Message, which passes
 * each present value through Field_ to Single, Map or Scalar; nested messages come back to
 * Message. Output is appended to one string, with nested lengths filled in once their content is
 * written. Errors travel up as PbError, and each level adds its part of the path on the way out.
 * Values under work stay on the Lua stack and are addressed by absolute index.
 */
#include "pb/pb_encode.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "pb/pb_error.hpp"
#include "pb/pb_integers.hpp"
#include "pb/pb_values.hpp"
#include "pb/pb_wire.hpp"

namespace LuaPb {

namespace {

constexpr int kMaxDepth = 100;

// NaN is handled apart because C libraries differ in how they print it. 17 significant digits tell
// any two doubles apart, so 0.1 shows as 0.10000000000000001, while 3 stays "3".
std::string NumberText(double d) {
    if (std::isnan(d)) return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

// String keys are quoted so that ["1"] and [1] differ in an error path. The type is tested first
// because lua_tolstring would turn a number on the stack into a string; the explicit length keeps
// embedded zero bytes.
std::string IndexSegment(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING) {
        std::size_t n;
        const char* s = lua_tolstring(L, index, &n);
        return "[\"" + std::string(s, n) + "\"]";
    }
    if (lua_type(L, index) == LUA_TNUMBER) return "[" + NumberText(lua_tonumber(L, index)) + "]";
    if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? "[true]" : "[false]";
    return std::string("[") + luaL_typename(L, index) + "]";
}

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

// Made for a single Encode call. On a throw depth_ is not restored and out_ keeps what was written
// so far, so an instance is not reused after an error.
class Encoder {
  public:
    Encoder(lua_State* L, Registry& r, std::string& out)
        : L_(L), registry_(r), options_(r.options), out_(out) {}

    // Writes the fields of the table at `table` in field-number order. A type that is not (or not
    // yet) loaded has no fields and writes nothing; fields of a type pb.clear removed are left out.
    // Required fields may be absent, as old scripts leave them.
    void Message(const Type& t, int table) {
        // The local copy is needed in the catch block below: after a throw from a deeper level,
        // depth_ still holds that deeper count.
        int depth = ++depth_;
        if (depth > kMaxDepth) throw PbError("", "nesting deeper than 100 levels (a cyclic table?)");
        // Each level leaves values on the stack while it recurses: the field's value, an array
        // item or a map key and value, and a hook's result. Deep nesting would outgrow the slots
        // Lua grants by default.
        if (!lua_checkstack(L_, 8)) throw PbError("", "Lua stack exhausted");
        for (std::size_t i = 0; i < t.fields.size(); ++i) {
            const Field& f = t.fields[i];
            if (f.message && f.message->cleared) continue;
            lua_pushlstring(L_, f.name.data(), f.name.size());
            // A raw read, so values a metatable's __index would supply are not seen. Keys of the
            // table that match no field are never looked at and cause no error.
            lua_rawget(L_, table);
            if (lua_isnil(L_, -1)) {
                lua_pop(L_, 1);
                continue;
            }
            try {
                Field_(f, lua_gettop(L_));
            } catch (PbError& e) {
                // The path grows from the inside out. An error still marked ownValue gets no
                // segment for this field; clearing the mark lets the enclosing levels add theirs.
                // If such an error comes from the second element of `items`, "[2]" is added first
                // and ".items" in front of it, giving ".items[2]".
                if (!e.ownValue) e.Prepend("." + f.name);
                e.ownValue = false;
                // Records which field of the outermost type failed, as an index into its fields.
                // Deeper levels leave it alone.
                if (depth == 1 && e.topField < 0) e.topField = static_cast<int>(i);
                throw;
            }
            lua_pop(L_, 1);
        }
        --depth_;
    }

  private:
    void Field_(const Field& f, int value) {
        if (!f.repeated) {
            // Zeros are dropped only for a singular field without presence, and only if defaults
            // are not asked for. A field with presence writes its zero, as the reader could not
            // otherwise tell it was set.
            Single(f, value, !f.presence && !options_.encodeDefaults);
            return;
        }
        if (!lua_istable(L_, value)) throw Expected(f, "table expected at field ", value);
        if (f.map) {
            Map(f, value);
            return;
        }
        // Only items 1 to n are written; other keys are ignored. A nil inside that range is not
        // skipped but handed on like any item: a double field raises an error, a bool field writes
        // false.
        int n = static_cast<int>(lua_objlen(L_, value));
        if (n == 0 && !f.packed) return;  // an empty packed array is still written, with length 0
        std::size_t start = 0;
        // Packed form is one tag and one length followed by bare values. For int32 items {1, 300}
        // the bytes after the tag are 03 01 AC 02.
        if (f.packed) {
            Append(f.lenTag, f.lenTagLen);
            start = BeginLength();
        }
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L_, value, i);
            try {
                if (f.packed) {
                    // skipZero is false for items in both forms, since dropping a zero would
                    // shorten the array and move the items after it.
                    Scalar(f, lua_gettop(L_), false);
                } else {
                    Single(f, lua_gettop(L_), false);
                }
            } catch (PbError& e) {
                e.Prepend("[" + std::to_string(i) + "]");
                // Cleared here so that Message still puts the field name in front of the index: a
                // bad third item of `ids` ends up as ".ids[3]".
                e.ownValue = false;
                throw;
            }
            lua_pop(L_, 1);
        }
        if (f.packed) EndLength(start);
    }

    // Each entry as a message {1: key, 2: value}; a key or value equal to its type's zero is left
    // out (it decodes to that zero), unless encode_default_values. Message values are always written.
    void Map(const Field& f, int table) {
        const Type& entry = *f.message;
        // Guards the two index accesses below. Fields are kept in field-number order, so position
        // 0 is the key and position 1 the value.
        if (!entry.defined || entry.fields.size() != 2) throw PbError("", "map entry type is not loaded");
        const Field& key = entry.fields[0];
        const Field& val = entry.fields[1];
        bool skipZero = !options_.encodeDefaults;
        lua_pushnil(L_);
        // lua_next gives no fixed order, so equal maps may produce their entries in different
        // sequences.
        while (lua_next(L_, table)) {
            int k = lua_gettop(L_) - 1;
            try {
                Append(f.lenTag, f.lenTagLen);
                // The entry is framed even if both parts are left out. With int32 key and value,
                // {[5] = 0} has the content 08 05 and length 2, while {[0] = 0} has length 0.
                std::size_t start = BeginLength();
                Single(key, k, skipZero);
                Single(val, k + 1, skipZero);
                EndLength(start);
            } catch (PbError& e) {
                // A C++ throw does not unwind the Lua stack, so the key is still at k.
                e.Prepend(IndexSegment(L_, k));
                e.ownValue = false;
                throw;
            }
            // Drops the value only; lua_next needs the key on top to find the next entry.
            lua_pop(L_, 1);
        }
    }

    // One tagged value; with `skipZero` (proto3 implicit presence) a zero value writes nothing.
    void Single(const Field& f, int value, bool skipZero) {
        if (f.kind == Kind::Message || f.kind == Kind::Group) {
            bool hooked = f.message->encodeHook && options_.encodeHooks;
            if (hooked) {
                // The hook is given a copy, and its result is then read from the top of the stack.
                // The original value keeps its slot, which matters for the array and map loops
                // that address it.
                lua_pushvalue(L_, value);
                CallHook(L_, registry_, "enchooks", f.message->fullName);
                value = lua_gettop(L_);
            }
            if (!lua_istable(L_, value)) throw Expected(f, "table expected at field ", value);
            // A group has no length: its fields stand between a start tag and an end tag with the
            // same field number. For field 3 the end tag is (3 << 3) | 4 = 28.
            if (f.kind == Kind::Group) {
                Append(f.tag, f.tagLen);
                Message(*f.message, value);
                WireOut::Varint(out_, (std::uint64_t{f.number} << 3) | EndGroup);
            } else {
                Append(f.lenTag, f.lenTagLen);
                std::size_t start = BeginLength();
                Message(*f.message, value);
                EndLength(start);
            }
            if (hooked) lua_pop(L_, 1);
            return;
        }
        // Whether a value is zero is known only after conversion, so the tag goes out first and is
        // cut off again if Scalar declines. Scalar has to return false before writing anything for
        // this to hold.
        std::size_t mark = out_.size();
        Append(f.tag, f.tagLen);
        if (!Scalar(f, value, skipZero)) out_.resize(mark);
    }

    // Writes the bare value; returns false when it is zero and `skipZero` asked to leave it out.
    bool Scalar(const Field& f, int value, bool skipZero) {
        switch (f.kind) {
            case Kind::Double: {
                double d = Number(f, value);
                if (skipZero && IsZeroBits(d)) return false;
                std::uint64_t bits;
                std::memcpy(&bits, &d, 8);
                WireOut::Fixed64(out_, bits);
                return true;
            }
            case Kind::Float: {
                float d = static_cast<float>(Number(f, value));
                // Tested after narrowing to float, so a double such as 1e-50, which becomes 0.0f,
                // is left out as well.
                if (skipZero && IsZeroBits(d)) return false;
                std::uint32_t bits;
                std::memcpy(&bits, &d, 4);
                WireOut::Fixed32(out_, bits);
                return true;
            }
            case Kind::Int32:
            case Kind::SInt32:
            case Kind::SFixed32:
            case Kind::UInt32:
            case Kind::Fixed32: {
                bool isSigned = f.kind == Kind::Int32 || f.kind == Kind::SInt32 || f.kind == Kind::SFixed32;
                std::uint64_t bits = Integer(f, value, isSigned);
                // The range check has to come before the cast to 32 bits, which would otherwise
                // silently drop the high half of a large number.
                if (!Fits32(bits)) throw OutOfRange(f, bits, isSigned);
                auto v32 = static_cast<std::uint32_t>(bits);
                if (skipZero && v32 == 0) return false;
                if (f.kind == Kind::Int32) {
                    // negatives take 10 bytes, sign-extended
                    WireOut::Varint(out_, static_cast<std::uint64_t>(static_cast<std::int32_t>(v32)));
                } else if (f.kind == Kind::SInt32) {
                    // ZigZag maps 0, -1, 1, -2 to 0, 1, 2, 3, so a small negative takes one byte
                    // here where a plain int32 takes ten.
                    WireOut::Varint(out_, WireOut::ZigZag32(static_cast<std::int32_t>(v32)));
                } else if (f.kind == Kind::UInt32) {
                    // Widened without sign, so it takes five bytes at most.
                    WireOut::Varint(out_, v32);
                } else {
                    WireOut::Fixed32(out_, v32);
                }
                return true;
            }
            case Kind::Int64:
            case Kind::SInt64:
            case Kind::SFixed64:
            case Kind::UInt64:
            case Kind::Fixed64: {
                bool isSigned = f.kind == Kind::Int64 || f.kind == Kind::SInt64 || f.kind == Kind::SFixed64;
                std::uint64_t bits = Integer(f, value, isSigned);
                if (skipZero && bits == 0) return false;
                if (f.kind == Kind::SInt64) {
                    WireOut::Varint(out_, WireOut::ZigZag64(static_cast<std::int64_t>(bits)));
                } else if (f.kind == Kind::SFixed64 || f.kind == Kind::Fixed64) {
                    // Both fixed kinds write the same eight bytes; signedness mattered only when
                    // the Lua value was read.
                    WireOut::Fixed64(out_, bits);
                } else {
                    WireOut::Varint(out_, bits);
                }
                return true;
            }
            case Kind::Bool: {
                // Numbers count as C does (0 is false); anything else as Lua does.
                bool b = lua_type(L_, value) == LUA_TNUMBER ? lua_tonumber(L_, value) != 0
                                                            : lua_toboolean(L_, value);
                if (skipZero && !b) return false;
                out_.push_back(b ? 1 : 0);
                return true;
            }
            case Kind::Enum: {
                // Comes back sign-extended to 64 bits, so a negative enum number is written as a
                // ten-byte varint, like a negative int32.
                std::uint64_t bits = EnumValue(f, value);
                if (skipZero && bits == 0) return false;
                WireOut::Varint(out_, bits);
                return true;
            }
            case Kind::String:
            case Kind::Bytes: {
                // Numbers are refused rather than converted. This also protects Map: lua_tolstring
                // would change a numeric key in place and confuse lua_next.
                if (lua_type(L_, value) != LUA_TSTRING)
                    throw Expected(f, "string expected for field ", value);
                std::size_t n;
                const char* s = lua_tolstring(L_, value, &n);
                if (skipZero && n == 0) return false;
                WireOut::Varint(out_, n);
                out_.append(s, n);
                return true;
            }
            case Kind::Unknown:
                throw FieldError("unknown type <unknown> (0) for field " + Quoted(f.name));
            // Single deals with these kinds itself before it would call Scalar.
            case Kind::Message:
            case Kind::Group:
                break;
        }
        return false;
    }

    template <class F>
    static bool IsZeroBits(F v) {
        F zero = 0;
        return std::memcmp(&v, &zero, sizeof v) == 0;  // -0.0 is written, as libprotobuf does
    }

    // "<what>'name', got <type>" about the field's value at `value`.
    PbError Expected(const Field& f, const char* what, int value) {
        return FieldError(what + Quoted(f.name) + ", got " + luaL_typename(L_, value));
    }

    // The same 64 bits print differently by kind: all ones reads as -1 for a signed field and
    // 18446744073709551615 for an unsigned one.
    PbError OutOfRange(const Field& f, std::uint64_t bits, bool isSigned) {
        std::string v = isSigned ? std::to_string(static_cast<std::int64_t>(bits)) : std::to_string(bits);
        return FieldError("value " + v + " out of range for " + KindName(f.kind) + " field " +
                          Quoted(f.name));
    }

    double Number(const Field& f, int value) {
        // lua_isnumber also accepts strings that convert to a number, so "1.5" is written as 1.5.
        if (!lua_isnumber(L_, value)) throw Expected(f, "number expected for field ", value);
        return lua_tonumber(L_, value);
    }

    // Returns the value as 64 raw bits; isSigned tells ReadInteger how to take it. A number
    // without an integer form gets its own message showing the number, while the other two
    // failures share the error after the switch.
    std::uint64_t Integer(const Field& f, int value, bool isSigned) {
        std::uint64_t bits = 0;
        switch (ReadInteger(L_, value, isSigned, bits)) {
            case IntegerRead::Ok:
                return bits;
            case IntegerRead::NoInteger:
                throw FieldError("number has no integer representation for field " + Quoted(f.name) + ": " +
                                 NumberText(lua_tonumber(L_, value)));
            case IntegerRead::NotNumber:
            case IntegerRead::BadText:
                break;
        }
        throw Expected(f, "number/'#number' expected for field ", value);
    }

    std::uint64_t EnumValue(const Field& f, int value) {
        if (f.enumType && f.enumType->encodeHook && options_.encodeHooks) {
            lua_pushvalue(L_, value);
            CallHook(L_, registry_, "enchooks", f.enumType->fullName);
            // The hook's result goes through the same conversion as a plain value, so it may be a
            // name or a number. It is read before the pop because a name is still needed on the
            // stack at that point.
            std::uint64_t v = EnumValueOf(f, lua_gettop(L_));
            lua_pop(L_, 1);
            return v;
        }
        return EnumValueOf(f, value);
    }

    // A name of the enum, a number, or an integer text ("#18446744073709551615" is -1).
    std::uint64_t EnumValueOf(const Field& f, int value) {
        int type = lua_type(L_, value);
        if (type == LUA_TSTRING) {
            std::size_t n;
            const char* s = lua_tolstring(L_, value, &n);
            std::string_view name(s, n);
            // Names are tried before integer text. If the enum is not loaded, a string can only be
            // taken as integer text.
            if (f.enumType && f.enumType->defined) {
                auto it = f.enumType->byName.find(name);
                if (it != f.enumType->byName.end()) {
                    // Going through int64_t extends the sign, so a value of -1 becomes all ones,
                    // matching what Integer returns for -1.
                    return static_cast<std::uint64_t>(static_cast<std::int64_t>(it->second));
                }
            }
            std::uint64_t bits;
            if (ReadInteger(L_, value, true, bits) == IntegerRead::Ok) return bits;
            throw FieldError("can not encode unknown enum '" + std::string(name) + "' at field " +
                             Quoted(f.name));
        }
        if (type != LUA_TNUMBER) throw Expected(f, "number/string expected at enum field ", value);
        return Integer(f, value, true);
    }
    void Append(const std::uint8_t* bytes, std::uint8_t n) {
        out_.append(reinterpret_cast<const char*>(bytes), n);
    }

    // A one-byte length placeholder, widened in EndLength when the content turns out longer.
    std::size_t BeginLength() {
        out_.push_back(0);
        return out_.size();
    }
    // Must be called innermost first. Widening an inner length then only moves bytes after the
    // outer start, and the outer length, taken later, counts them.
    void EndLength(std::size_t start) {
        std::size_t len = out_.size() - start;
        if (len < 0x80) {
            out_[start - 1] = static_cast<char>(len);
            return;
        }
        int n = WireOut::VarintSize(len);
        // Makes room for the extra length bytes by moving the content back. For 300 bytes n is 2,
        // so one byte is inserted; the loop writes 0xAC at start - 1, and the last line writes 300
        // >> 7 = 2 at start.
        out_.insert(start, static_cast<std::size_t>(n - 1), '\0');
        std::size_t pos = start - 1;
        for (std::uint64_t v = len; v >= 0x80; v >>= 7)
            out_[pos++] = static_cast<char>(v | 0x80);
        out_[pos] = static_cast<char>(len >> (7 * (n - 1)));
    }

    lua_State* L_;
    Registry& registry_;
    const Options& options_;
    std::string& out_;
    int depth_ = 0;
};

}  // namespace

// index has to be absolute: Message pushes a key before it reads the table, which would shift a
// negative index. Output is added to the end of out. A false topHook leaves out only this
// outermost hook; those of nested messages still run from Single.
void Encode(lua_State* L, Registry& registry, const Type& type, int index, std::string& out, bool topHook) {
    if (topHook && type.encodeHook && registry.options.encodeHooks) {
        lua_pushvalue(L, index);
        CallHook(L, registry, "enchooks", type.fullName);
        index = lua_gettop(L);
        // Checked because Message does raw table reads without testing the type itself. Without a
        // hook, the caller has to pass a table.
        if (!lua_istable(L, index)) {
            throw PbError("",
                          std::string("table expected from the encode hook, got ") + luaL_typename(L, index));
        }
    }
    Encoder(L, registry, out).Message(type, index);
}

}  // namespace LuaPb
