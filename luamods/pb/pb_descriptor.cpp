/*
 * Turns the bytes of a descriptor set into plain structs that own their strings. ReadSet puts one
 * Reader over the whole input, and each nested message is passed down as a Reader over just its
 * own slice: file, then message, then field or enum. The reading functions share one loop: take a
 * tag, pick by field number, then store the value or skip it. Bytes that cannot be read raise
 * ReadError, which leaves ReadSet with no partial result, so a caller gets the full list or
 * nothing.
 */
#include "pb/pb_descriptor.hpp"

namespace LuaPb::Descriptor {

namespace {

// A bounds-checked cursor over one message's bytes; offsets are relative to the whole set.
class Reader {
  public:
    // Covers base[begin, end). pos_ must never pass end_: Sub and Advance subtract the two as
    // unsigned values. The bytes are borrowed and have to outlive the reader.
    Reader(const char* base, std::size_t begin, std::size_t end) : base_(base), pos_(begin), end_(end) {}

    bool More() const { return pos_ < end_; }
    std::size_t Offset() const { return pos_; }

    std::uint64_t Varint() {
        std::size_t start = pos_;
        std::uint64_t v = 0;
        // Shifts 0 to 63 allow ten bytes, the most a 64-bit value needs. A tenth byte with its top
        // bit still set ends the loop and is reported as malformed.
        for (int shift = 0; shift < 70; shift += 7) {
            if (pos_ >= end_) FailAt(start, "truncated varint");
            auto b = static_cast<std::uint8_t>(base_[pos_++]);
            // The lowest seven bits come first: 0x96 0x01 gives 0x16 + (1 << 7) = 22 + 128 = 150.
            v |= std::uint64_t{b & 0x7fu} << shift;
            if (b < 0x80) return v;
        }
        FailAt(start, "malformed varint");
    }

    // Reads a tag: the field number, and the wire type in `wire`.
    std::uint32_t Tag(unsigned& wire) {
        std::size_t start = pos_;
        std::uint64_t v = Varint();
        wire = static_cast<unsigned>(v & 7);
        // Tested on the 64-bit value, because the cast below could cut an oversized number down to
        // one that looks valid. A tag byte of 0x0a passes as field 1 with wire type 2 (10 >> 3 and
        // 10 & 7).
        if ((v >> 3) == 0 || (v >> 3) > 0x1fffffff) FailAt(start, "invalid field number");
        return static_cast<std::uint32_t>(v >> 3);
    }

    // The bytes of a length-delimited value, as a reader of its own.
    Reader Sub(unsigned wire) {
        Expect(wire, 2);
        std::size_t start = pos_;
        std::uint64_t len = Varint();
        // Compares with the bytes left instead of adding len to pos_, since a huge len could wrap
        // the sum around and pass.
        if (len > end_ - pos_) FailAt(start, "length runs past the end of the data");
        // Shares base_ and keeps absolute positions, so an error deep inside a nested message
        // still gives its offset in the whole set.
        Reader sub(base_, pos_, pos_ + static_cast<std::size_t>(len));
        pos_ += static_cast<std::size_t>(len);
        return sub;
    }

    std::string String(unsigned wire) {
        Reader sub = Sub(wire);
        return {base_ + sub.pos_, sub.end_ - sub.pos_};
    }

    std::int32_t Int32(unsigned wire) {
        Expect(wire, 0);
        // Negative values arrive sign-extended to 64 bits; keeping the low 32 bits turns ten-byte
        // -1 back into -1.
        return static_cast<std::int32_t>(Varint());
    }
    bool Bool(unsigned wire) { return Int32(wire) != 0; }

    void Skip(unsigned wire) {
        switch (wire) {
            case 0:
                Varint();
                return;
            case 1:
                Advance(8);
                return;
            case 2:
                Sub(wire);
                return;
            case 5:
                Advance(4);
                return;
            case 3:
                // Groups carry no length, so their fields have to be walked. An inner group
                // recurses and consumes its own end tag, which keeps it from closing the outer
                // one. If the data stops first, Tag throws.
                for (;;) {  // a group: skip to its end tag
                    unsigned inner;
                    Tag(inner);
                    if (inner == 4) return;
                    Skip(inner);
                }
            // Wire types 6 and 7 end up here, and so does an end-group tag (4) that no group is
            // waiting for.
            default:
                Fail("invalid wire type " + std::to_string(wire));
        }
    }

    // Offsets in errors are 1-based, of the value that could not be read.
    [[noreturn]] void Fail(const std::string& message) const { FailAt(pos_, message); }
    [[noreturn]] void FailAt(std::size_t at, const std::string& message) const {
        throw ReadError{at + 1, message};
    }
    std::size_t Begin() const { return pos_; }

  private:
    // Called before the value is consumed, so the reported offset is the value's first byte.
    void Expect(unsigned wire, unsigned expected) const {
        if (wire != expected) Fail("unexpected wire type " + std::to_string(wire));
    }
    void Advance(std::size_t n) {
        if (end_ - pos_ < n) Fail("truncated fixed-width value");
        pos_ += n;
    }

    const char* base_;
    std::size_t pos_;
    std::size_t end_;
};

// Writes into the field being built. packed stays at -1 unless the option is present, which keeps
// "not given" apart from an explicit false.
void ReadFieldOptions(Reader r, FieldProto& f) {
    while (r.More()) {
        unsigned wire;
        std::uint32_t n = r.Tag(wire);
        if (n == 2 && wire == 0) {
            f.packed = r.Bool(wire) ? 1 : 0;
        } else {
            r.Skip(wire);  // deprecated, lazy, json names, custom options...
        }
    }
}

// Fields may come in any order, and when one is repeated the last value wins. What is absent keeps
// the default set in FieldProto.
FieldProto ReadField(Reader r) {
    const std::size_t start = r.Begin();
    FieldProto f;
    while (r.More()) {
        unsigned wire;
        switch (r.Tag(wire)) {
            case 1:
                f.name = r.String(wire);
                break;
            case 2:
                f.extendee = r.String(wire);
                break;
            case 3:
                f.number = r.Int32(wire);
                break;
            case 4:
                f.label = r.Int32(wire);
                break;
            case 5:
                f.type = r.Int32(wire);
                break;
            case 6:
                f.typeName = r.String(wire);
                break;
            case 7:
                f.defaultValue = r.String(wire);
                // Recorded separately because an empty string is also a possible default, and
                // defaultValue alone could not tell it from none.
                f.hasDefault = true;
                break;
            case 8:
                ReadFieldOptions(r.Sub(wire), f);
                break;
            case 9:
                f.oneofIndex = r.Int32(wire);
                break;
            case 17:
                f.proto3Optional = r.Bool(wire);
                break;
            default:
                r.Skip(wire);
        }
    }
    // By now the cursor is at the end of the slice, so the saved start is used to point at the
    // field itself.
    if (f.name.empty()) r.FailAt(start, "field without a name");
    return f;
}

EnumProto ReadEnum(Reader r) {
    const std::size_t start = r.Begin();
    EnumProto e;
    while (r.More()) {
        unsigned wire;
        std::uint32_t n = r.Tag(wire);
        if (n == 1) {
            e.name = r.String(wire);
        } else if (n == 2) {
            Reader v = r.Sub(wire);
            // The number starts at 0, so a value written without one counts as 0.
            std::pair<std::string, std::int32_t> value;
            while (v.More()) {
                unsigned w;
                std::uint32_t m = v.Tag(w);
                if (m == 1) {
                    value.first = v.String(w);
                } else if (m == 2) {
                    value.second = v.Int32(w);
                } else {
                    v.Skip(w);
                }
            }
            // The offset given is the start of the enum, not of the unnamed value.
            if (value.first.empty()) r.FailAt(start, "enum value without a name");
            e.values.push_back(std::move(value));
        } else {
            r.Skip(wire);
        }
    }
    if (e.name.empty()) r.FailAt(start, "enum without a name");
    return e;
}

MessageProto ReadMessage(Reader r, int depth) {
    // Bounds the recursion before any byte of this level is read. File-level messages enter with
    // depth 0, so 100 further levels below them are accepted.
    if (depth > 100) r.Fail("message types nested deeper than 100 levels");
    const std::size_t start = r.Begin();
    MessageProto m;
    while (r.More()) {
        unsigned wire;
        switch (r.Tag(wire)) {
            case 1:
                m.name = r.String(wire);
                break;
            case 2:
                m.fields.push_back(ReadField(r.Sub(wire)));
                break;
            case 3:
                m.nested.push_back(ReadMessage(r.Sub(wire), depth + 1));
                break;
            case 4:
                m.enums.push_back(ReadEnum(r.Sub(wire)));
                break;
            case 6:
                m.extensions.push_back(ReadField(r.Sub(wire)));
                break;
            case 7: {
                Reader o = r.Sub(wire);
                while (o.More()) {
                    unsigned w;
                    // Of the message options only the map-entry flag is kept. With another wire
                    // type, field 7 is skipped like the rest instead of raising an error.
                    if (o.Tag(w) == 7 && w == 0) {
                        m.mapEntry = o.Bool(w);
                    } else {
                        o.Skip(w);
                    }
                }
                break;
            }
            case 8: {
                Reader o = r.Sub(wire);
                std::string name;
                while (o.More()) {
                    unsigned w;
                    if (o.Tag(w) == 1) {
                        name = o.String(w);
                    } else {
                        o.Skip(w);
                    }
                }
                // Added even when the name is empty: a field's oneofIndex is a position in this
                // list, and leaving an entry out would shift the ones after it.
                m.oneofs.push_back(std::move(name));
                break;
            }
            default:
                r.Skip(wire);
        }
    }
    if (m.name.empty()) r.FailAt(start, "message without a name");
    return m;
}

// Unlike messages, fields and enums, a file without a name is accepted. Messages start their
// nesting count at 0 here.
FileProto ReadFile(Reader r) {
    FileProto f;
    while (r.More()) {
        unsigned wire;
        switch (r.Tag(wire)) {
            case 1:
                f.name = r.String(wire);
                break;
            case 2:
                f.package = r.String(wire);
                break;
            case 4:
                f.messages.push_back(ReadMessage(r.Sub(wire), 0));
                break;
            case 5:
                f.enums.push_back(ReadEnum(r.Sub(wire)));
                break;
            case 7:
                f.extensions.push_back(ReadField(r.Sub(wire)));
                break;
            case 12:
                f.syntax = r.String(wire);
                break;
            default:
                r.Skip(wire);  // dependencies, services, options, source info
        }
    }
    return f;
}

}  // namespace

// Empty input gives an empty list. The results hold copies of their strings, so bytes may be
// released after the call.
std::vector<FileProto> ReadSet(std::string_view bytes) {
    Reader r(bytes.data(), 0, bytes.size());
    std::vector<FileProto> files;
    while (r.More()) {
        unsigned wire;
        if (r.Tag(wire) == 1) {
            files.push_back(ReadFile(r.Sub(wire)));
        } else {
            r.Skip(wire);
        }
    }
    return files;
}

}  // namespace LuaPb::Descriptor
