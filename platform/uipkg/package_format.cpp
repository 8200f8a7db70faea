/*
 * Turns a PackageDesc into the flat byte string of a UI package and back. WritePackage walks the
 * description and appends each part in a fixed order; ReadPackage takes the parts in the same
 * order through a Reader that tests every read against the bytes left. Objects are the exception
 * to the fixed order: they are tagged records, and both directions go through the one field table
 * behind ForEach, so a tag means the same field either way. Only when everything is loaded do
 * CheckObject and CheckReferences test what objects refer to, since a component may name one that
 * comes later. Bad input ends in a PackageFormatError.
 */
#include "uipkg/package_format.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <type_traits>

#include "uipkg/object_fields.hpp"

namespace UIPkg {

namespace {

// Indexed by the number of the ObjectType. Types start at 1, so slot 0 only fills the gap, and a
// new type needs its name at the matching position.
constexpr const char* kTypeNames[] = {"",      "component", "image", "text",  "richtext",    "button",
                                      "input", "loader",    "list",  "graph", "progressbar", "slider",
                                      "group"};
// Upper bound for the type byte in ReadObject and for both name lookups, so it has to stay the
// highest enumerator.
constexpr std::uint8_t kLastType = static_cast<std::uint8_t>(ObjectType::Group);

using namespace ObjectFields;

class Writer {
  public:
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) { Raw(&v, 2); }
    void U32(std::uint32_t v) { Raw(&v, 4); }
    void I32(std::int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void Str(const std::string& s) {
        // The length comes first, so a string may hold any bytes and an empty one still takes 4.
        // The minimum sizes passed to Reader::Count build on that.
        U32(static_cast<std::uint32_t>(s.size()));
        out_.append(s);
    }
    // Moves the buffer out, so this is the last call on a writer.
    std::string Take() { return std::move(out_); }

  private:
    void Raw(const void* p, std::size_t n) {
        // Little-endian hosts only (x86-64, ARM): the bytes are the value's.
        out_.append(static_cast<const char*>(p), n);
    }
    std::string out_;
};

void WriteObject(Writer& w, const ObjectDesc& o);

// One field of an object's record, unless it holds its default.
template <typename M>
void WriteField(Writer& w, const ObjectDesc& o, const Field<M>& field) {
    // The defaults are the member initialisers of ObjectDesc. A field left out here gets its value
    // from those same initialisers on reading, so changing one also changes what existing packages
    // mean. A width of 100 writes nothing; 120 writes the tag and four bytes.
    static const ObjectDesc defaults;
    const M& v = o.*field.member;
    if constexpr (std::is_same_v<M, std::vector<std::uint16_t>>) {
        // The controller index and its page list share one record, and the index alone decides
        // whether it is written. An index with no pages is kept, because it means "shown on no
        // page"; pages without a controller are dropped.
        if (o.gearController < 0) return;
        w.U8(field.tag);
        w.I32(o.gearController);
        w.U32(static_cast<std::uint32_t>(v.size()));
        for (auto page : v)
            w.U16(page);
        return;
    } else if constexpr (std::is_same_v<M, std::vector<ObjectDesc>>) {
        if (v.empty()) return;
        w.U8(field.tag);
        // Each child follows as a complete record with its own End, so no byte length is needed
        // for the list.
        w.U32(static_cast<std::uint32_t>(v.size()));
        for (const auto& child : v)
            WriteObject(w, child);
        return;
    } else {
        if (v == defaults.*field.member) return;
        w.U8(field.tag);
        if constexpr (std::is_same_v<M, std::string>) {
            w.Str(v);
        } else if constexpr (std::is_same_v<M, float>) {
            w.F32(v);
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            w.I32(v);
        } else if constexpr (std::is_same_v<M, std::uint32_t>) {
            w.U32(v);
        } else {
            // A new field type wider than a byte stops the build here instead of losing its upper
            // bits in the cast below.
            static_assert(sizeof(M) == 1, "bytes, flags and small enumerations are stored as one byte");
            w.U8(static_cast<std::uint8_t>(v));
        }
    }
}

void WriteObject(Writer& w, const ObjectDesc& o) {
    // The type has no tag and is always present. With End it makes two bytes the smallest possible
    // object, which is the minimum size ReadPackage and ReadField give to Count for objects.
    w.U8(static_cast<std::uint8_t>(o.type));
    ForEach([&](const auto& field) { WriteField(w, o, field); });
    w.U8(End);
}

class Reader {
  public:
    // Both views are kept, not copied: the bytes and the package name must outlive the reader.
    Reader(std::string_view bytes, std::string_view package) : b_(bytes), package_(package) {}

    // The offset reported is the current read position. For a value that was read and then
    // refused, that is just past the value; for the checks made after loading, it is the end of
    // the data.
    [[noreturn]] void Fail(const std::string& what) const {
        throw PackageFormatError(
            fmt::format("UI package \"{}\": {} (at byte {} of {})", package_, what, at_, b_.size()));
    }
    void Need(std::size_t n, const char* what) const {
        // Compares with the bytes left rather than adding n to at_, which a huge n could wrap. The
        // subtraction cannot go below zero, as at_ moves only after this check. At byte 90 of 100,
        // a read of 12 fails because 10 < 12.
        if (b_.size() - at_ < n) Fail(fmt::format("truncated while reading {}", what));
    }
    std::uint8_t U8(const char* what) {
        Need(1, what);
        return static_cast<std::uint8_t>(b_[at_++]);
    }
    std::uint16_t U16(const char* what) {
        std::uint16_t v;
        Raw(&v, 2, what);
        return v;
    }
    std::uint32_t U32(const char* what) {
        std::uint32_t v;
        Raw(&v, 4, what);
        return v;
    }
    std::int32_t I32(const char* what) {
        std::int32_t v;
        Raw(&v, 4, what);
        return v;
    }
    float F32(const char* what) {
        float v;
        Raw(&v, 4, what);
        // NaN makes every < and > comparison false, so it would pass the range checks made later.
        // Refusing it here lets them be plain comparisons.
        if (!std::isfinite(v)) Fail(fmt::format("{} is not a finite number", what));
        return v;
    }
    std::string Str(const char* what) {
        const std::uint32_t n = U32(what);
        // Tested before the copy: substr alone would quietly shorten a string that runs past the
        // end.
        Need(n, what);
        std::string s(b_.substr(at_, n));
        at_ += n;
        return s;
    }
    // A count of items each at least `minSize` bytes long: more than the rest could hold is corrupt.
    std::uint32_t Count(std::size_t minSize, const char* what) {
        const std::uint32_t n = U32(what);
        // Runs before the caller resizes a vector, so a corrupt count cannot ask for a huge
        // allocation. Dividing avoids the overflow that n * minSize could have: with 100 bytes
        // left and 38 per item, 100 / 38 = 2, so a count of 3 is refused.
        if (minSize && n > (b_.size() - at_) / minSize) Fail(fmt::format("{} {} exceed the data", n, what));
        return n;
    }
    std::size_t Offset() const noexcept { return at_; }
    bool AtEnd() const noexcept { return at_ == b_.size(); }
    std::string_view Package() const noexcept { return package_; }

  private:
    void Raw(void* p, std::size_t n, const char* what) {
        Need(n, what);
        // Copied rather than read through a cast pointer, since values follow each other without
        // padding and may be unaligned.
        std::memcpy(p, b_.data() + at_, n);
        at_ += n;
    }
    std::string_view b_;
    std::string_view package_;
    std::size_t at_ = 0;
};

void ReadObject(Reader& r, ObjectDesc& o, int depth);

// A whole number the field's limit takes.
template <typename M, typename V>
M Limited(Reader& r, const Field<M>& field, V v) {
    // Tested on the raw number, before the cast, so an out-of-range byte never becomes an
    // enumerator. The message text comes from the field table, hence fmt::runtime: its placeholder
    // is filled with v, and a mistake in it shows only when the check fails.
    if (v < field.limit.min || v > field.limit.max) r.Fail(fmt::format(fmt::runtime(field.limit.fault), v));
    return static_cast<M>(v);
}

template <typename M>
void ReadField(Reader& r, ObjectDesc& o, const Field<M>& field, int depth) {
    M& v = o.*field.member;
    if constexpr (std::is_same_v<M, std::vector<std::uint16_t>>) {
        // The index precedes the pages, as WriteField lays them out. WriteField never stores a
        // negative index, so one found here is corrupt; the upper bound is left to CheckObject,
        // which has the component's controllers.
        o.gearController = r.I32("a controller index");
        if (o.gearController < 0) r.Fail("negative controller index");
        v.resize(r.Count(2, "controller pages"));
        for (auto& page : v)
            page = r.U16(field.what);
    } else if constexpr (std::is_same_v<M, std::vector<ObjectDesc>>) {
        v.resize(r.Count(2, field.what));
        // The growing depth is what lets ReadObject stop deeply nested input before the recursion
        // uses up the stack.
        for (auto& child : v)
            ReadObject(r, child, depth + 1);
    } else if constexpr (std::is_same_v<M, std::string>) {
        v = r.Str(field.what);
    } else if constexpr (std::is_same_v<M, float>) {
        v = r.F32(field.what);
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        v = Limited(r, field, r.I32(field.what));
    } else if constexpr (std::is_same_v<M, std::uint32_t>) {
        v = r.U32(field.what);
    } else if constexpr (std::is_same_v<M, bool>) {
        // Any non-zero byte counts as true.
        v = r.U8(field.what) != 0;
    } else {
        v = Limited(r, field, r.U8(field.what));
    }
}

void ReadObject(Reader& r, ObjectDesc& o, int depth) {
    // A component's direct children start at depth 1, so 32 levels pass and the 33rd fails. This
    // also bounds the later recursions over the same children.
    if (depth > MAX_OBJECT_DEPTH) r.Fail(fmt::format("objects nested deeper than {}", MAX_OBJECT_DEPTH));
    const std::uint8_t type = r.U8("an object's type");
    if (type == 0 || type > kLastType) r.Fail(fmt::format("unknown object type {}", type));
    o.type = static_cast<ObjectType>(type);
    // Fields may come in any order until End. One that is absent keeps the default the object was
    // constructed with.
    for (;;) {
        const std::uint8_t tag = r.U8("an object's field");
        if (tag == End) return;
        bool known = false;
        // The return inside the lambda only skips to the next field of the table, so the outcome
        // has to be carried out in `known`.
        ForEach([&](const auto& field) {
            if (field.tag != tag) return;
            ReadField(r, o, field, depth);
            known = true;
        });
        // Records carry no length, so there is no way to step over a field whose tag is unknown.
        if (!known) r.Fail(fmt::format("unknown object field {}", tag));
    }
}

// Nested children are checked against the same component c, because their controller indices refer
// to its controllers, not to the group that holds them.
void CheckObject(Reader& r, const PackageDesc& p, const ComponentDesc& c, const ObjectDesc& o) {
    // A lambda, so that the text is built only when a check fails.
    const auto where = [&] { return fmt::format("object \"{}\" of component \"{}\"", o.name, c.name); };
    for (std::int32_t s : {o.sprite, o.sprite2, o.sprite3}) {
        // -1 stands for no sprite. In a package of 5 sprites, -1 to 4 pass.
        if (s < -1 || s >= static_cast<std::int32_t>(p.sprites.size()))
            r.Fail(fmt::format("{} names sprite {} of {}", where(), s, p.sprites.size()));
    }
    if (o.gearController >= static_cast<std::int32_t>(c.controllers.size()))
        r.Fail(fmt::format("{} names controller {} of {}", where(), o.gearController, c.controllers.size()));
    // The index was compared with the controller count just above, so it can be used here. An
    // object without a gear skips the pages.
    if (o.gearController >= 0) {
        for (auto page : o.gearPages) {
            if (page >= c.controllers[o.gearController].pages.size())
                r.Fail(fmt::format("{} names page {} of controller \"{}\"", where(), page,
                                   c.controllers[o.gearController].name));
        }
    }
    if (o.width < 0 || o.height < 0) r.Fail(where() + " has a negative size");
    // F32 has already refused NaN and infinities, so this comparison catches whatever is too
    // large.
    for (float v : {o.x, o.y, o.width, o.height, o.itemSize, o.spacing}) {
        if (std::abs(v) > MAX_DESIGN_UNITS) r.Fail(where() + " has a position or size out of range");
    }
    // Applies to every type of object, not just lists; the defaults of 40 and 0 let the others
    // pass.
    if (o.itemSize < 1 || o.spacing < 0)
        r.Fail(where() + " has list rows under 1 unit high or a negative spacing");
    for (const auto& child : o.children)
        CheckObject(r, p, c, child);
}

// Component references (children's "src", lists' item components) must exist and not form a cycle.
void CheckReferences(Reader& r, const PackageDesc& p) {
    // The keys of this map and the two below are views of the component names inside p, which must
    // not change while they are in use.
    std::map<std::string_view, const ComponentDesc*> byName;
    for (const auto& c : p.components) {
        // Names have to be unique because references are by name, and FindComponent would only
        // ever return the first.
        if (!byName.emplace(c.name, &c).second) r.Fail(fmt::format("component \"{}\" twice", c.name));
    }
    // A name not seen yet reads as 0, since operator[] inserts a zero.
    std::map<std::string_view, int> state;  // 1 visiting, 2 done
    // `depth` components nest this one: each a level deeper, so a longer chain is too deep (and the
    // recursion stays short).
    std::function<void(const ComponentDesc&, int)> visit = [&](const ComponentDesc& c, int depth) {
        if (depth > MAX_OBJECT_DEPTH)
            r.Fail(fmt::format("objects nested deeper than {} (through component \"{}\")", MAX_OBJECT_DEPTH,
                               c.name));
        // Marked before its children are walked, so that a path leading back here is seen. If A
        // holds B and B holds A, visiting B finds A still at 1 and fails.
        state[c.name] = 1;
        std::function<void(const ObjectDesc&)> walk = [&](const ObjectDesc& o) {
            // A list's item component only has to exist. It is not followed, so it takes no part
            // in the cycle search or in the object count below.
            if (!o.itemComponent.empty() && !byName.count(o.itemComponent)) {
                r.Fail(fmt::format("list \"{}\" of component \"{}\" names missing component \"{}\"", o.name,
                                   c.name, o.itemComponent));
            }
            if (!o.src.empty()) {
                auto it = byName.find(o.src);
                if (it == byName.end()) {
                    r.Fail(fmt::format("object \"{}\" of component \"{}\" names missing component \"{}\"",
                                       o.name, c.name, o.src));
                }
                // Stays valid while visit adds further entries, as std::map does not move its
                // elements.
                int& s = state[it->first];
                if (s == 1)
                    r.Fail(fmt::format("component \"{}\" contains itself through \"{}\"", o.src, c.name));
                if (s == 0) visit(*it->second, depth + 1);
            }
            for (const auto& child : o.children)
                walk(child);
        };
        for (const auto& o : c.children)
            walk(o);
        // A finished component is not visited again, however many others refer to it.
        state[c.name] = 2;
    };
    for (const auto& c : p.components) {
        if (state[c.name] == 0) visit(c, 0);
    }
    // How many objects each component expands to (no cycles remain, so the recursion ends).
    std::map<std::string_view, double> expanded;
    // One for the component, one for each object, plus the full count of each component referred
    // to. If B has 9 plain children, it counts 10; A with 10 children that each instantiate B
    // counts 1 + 10 * (1 + 10) = 111.
    std::function<double(const ComponentDesc&)> count = [&](const ComponentDesc& c) -> double {
        // A component used in several places is counted once and then answered from the map.
        if (auto it = expanded.find(c.name); it != expanded.end()) return it->second;
        std::function<double(const ObjectDesc&)> objects = [&](const ObjectDesc& o) {
            double n = 1;
            // at() finds every name, because the visits above have refused missing ones.
            if (!o.src.empty()) n += count(*byName.at(o.src));
            for (const auto& child : o.children)
                n += objects(child);
            return n;
        };
        double n = 1;
        for (const auto& o : c.children)
            n += objects(o);
        // Nested components are finished first, so the error names the innermost one that passes
        // the limit.
        if (n > MAX_EXPANDED_OBJECTS)
            r.Fail(fmt::format("component \"{}\" expands to more than {} objects", c.name,
                               MAX_EXPANDED_OBJECTS));
        expanded[c.name] = n;
        return n;
    };
    for (const auto& c : p.components)
        count(c);
}

}  // namespace

// Never returns null: a value outside the enumeration gives "?".
const char* ObjectTypeName(ObjectType type) {
    const auto t = static_cast<std::uint8_t>(type);
    return t >= 1 && t <= kLastType ? kTypeNames[t] : "?";
}

std::optional<ObjectType> ObjectTypeFromName(std::string_view name) {
    // Starts at 1 because 0 is no type. The match is exact, case included.
    for (std::uint8_t t = 1; t <= kLastType; ++t) {
        if (name == kTypeNames[t]) return static_cast<ObjectType>(t);
    }
    return std::nullopt;
}

// Returns the first match, or null. The pointer leads into `components` and is valid only until
// that vector changes.
const ComponentDesc* PackageDesc::FindComponent(std::string_view component) const {
    for (const auto& c : components) {
        if (c.name == component) return &c;
    }
    return nullptr;
}

// Nothing is validated here; a wrong index is written as it is and refused by ReadPackage. Apart
// from the fields of objects, nothing carries a tag, so a change of order or width has to be made
// in both functions and calls for a new format version.
std::string WritePackage(const PackageDesc& desc) {
    Writer w;
    for (char c : PACKAGE_MAGIC)
        w.U8(static_cast<std::uint8_t>(c));
    w.U16(PACKAGE_FORMAT_VERSION);
    w.Str(desc.name);
    w.U32(static_cast<std::uint32_t>(desc.atlases.size()));
    for (const auto& a : desc.atlases) {
        w.Str(a.file);
        w.Str(a.extension);
        w.I32(a.width);
        w.I32(a.height);
    }
    w.U32(static_cast<std::uint32_t>(desc.sprites.size()));
    for (const auto& s : desc.sprites) {
        w.Str(s.name);
        w.U16(s.atlas);
        w.I32(s.x);
        w.I32(s.y);
        w.I32(s.width);
        w.I32(s.height);
        for (float b : s.border)
            w.F32(b);
    }
    w.U32(static_cast<std::uint32_t>(desc.components.size()));
    for (const auto& c : desc.components) {
        w.Str(c.name);
        w.F32(c.width);
        w.F32(c.height);
        w.U32(static_cast<std::uint32_t>(c.controllers.size()));
        for (const auto& ctl : c.controllers) {
            w.Str(ctl.name);
            w.I32(ctl.selected);
            w.U32(static_cast<std::uint32_t>(ctl.pages.size()));
            for (const auto& page : ctl.pages)
                w.Str(page);
        }
        w.U32(static_cast<std::uint32_t>(c.children.size()));
        for (const auto& o : c.children)
            WriteObject(w, o);
    }
    return w.Take();
}

PackageDesc ReadPackage(std::string_view bytes, std::string_view packageName) {
    Reader r(bytes, packageName);
    // The size is tested first so that memcmp does not look past the end of a short input.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), PACKAGE_MAGIC, 4) != 0) {
        throw PackageFormatError(fmt::format(
            "UI package \"{}\": not a package description (no KFUI header); build it with kestrune pack",
            packageName));
    }
    // The four bytes were compared above; reading them moves the reader on, so that offsets in
    // errors count from the start of the data.
    for (int i = 0; i < 4; ++i)
        r.U8("the header");
    const std::uint16_t version = r.U16("the format version");
    // Only the exact version is read; older ones are refused as well as newer ones.
    if (version != PACKAGE_FORMAT_VERSION) {
        r.Fail(
            fmt::format("format version {} is not supported (this build reads version {}); rebuild it "
                        "with kestrune pack",
                        version, PACKAGE_FORMAT_VERSION));
    }
    PackageDesc p;
    p.name = r.Str("the package name");
    // At least 16 bytes each: two string lengths and two 4-byte sizes.
    p.atlases.resize(r.Count(16, "atlases"));
    for (auto& a : p.atlases) {
        a.file = r.Str("an atlas file name");
        a.extension = r.Str("an atlas extension");
        a.width = r.I32("an atlas width");
        a.height = r.I32("an atlas height");
        if (a.width <= 0 || a.height <= 0 || a.width > 16384 || a.height > 16384)
            r.Fail(fmt::format("atlas \"{}\" is {} x {}", a.file, a.width, a.height));
    }
    // At least 38 bytes each: 4 for the name's length, 2 for the atlas, 16 for the rectangle and
    // 16 for the borders.
    p.sprites.resize(r.Count(38, "sprites"));
    for (auto& s : p.sprites) {
        s.name = r.Str("a sprite name");
        s.atlas = r.U16("a sprite's atlas");
        s.x = r.I32("a sprite's x");
        s.y = r.I32("a sprite's y");
        s.width = r.I32("a sprite's width");
        s.height = r.I32("a sprite's height");
        for (float& b : s.border)
            b = r.F32("a sprite border");
        // Atlases come earlier in the data than sprites, so the index can be checked at once.
        if (s.atlas >= p.atlases.size())
            r.Fail(fmt::format("sprite \"{}\" names atlas {} of {}", s.name, s.atlas, p.atlases.size()));
        const auto& a = p.atlases[s.atlas];
        // Written as x > atlas width - sprite width because x + width could overflow for corrupt
        // values. By then the width is known to be positive and the atlas to be at most 16384. In
        // an atlas 1024 wide, a sprite of 100 may start at 924 at the latest.
        if (s.x < 0 || s.y < 0 || s.width <= 0 || s.height <= 0 || s.x > a.width - s.width ||
            s.y > a.height - s.height) {
            r.Fail(fmt::format("sprite \"{}\" lies outside its atlas", s.name));
        }
        for (float b : s.border) {
            // All four borders are held against the longer side: a 40 x 20 sprite takes borders
            // from 0 to 40.
            if (b < 0 || b > std::max(s.width, s.height))
                r.Fail(fmt::format("sprite \"{}\" border {}", s.name, b));
        }
    }
    // At least 20 bytes each: the name's length, two floats and the counts of controllers and
    // children.
    p.components.resize(r.Count(20, "components"));
    for (auto& c : p.components) {
        c.name = r.Str("a component name");
        c.width = r.F32("a component width");
        c.height = r.F32("a component height");
        if (c.width < 0 || c.height < 0) r.Fail(fmt::format("component \"{}\" has a negative size", c.name));
        // At least 12 bytes each: the name's length, the selected page and the page count.
        c.controllers.resize(r.Count(12, "controllers"));
        for (auto& ctl : c.controllers) {
            ctl.name = r.Str("a controller name");
            ctl.selected = r.I32("a controller's page");
            ctl.pages.resize(r.Count(4, "controller pages"));
            for (auto& page : ctl.pages)
                page = r.Str("a page name");
            // With 3 pages, 0 to 2 are valid. A controller without pages has nothing to select and
            // passes only with 0, its default.
            if (ctl.selected < 0 || (ctl.selected >= static_cast<std::int32_t>(ctl.pages.size()) &&
                                     !(ctl.pages.empty() && ctl.selected == 0))) {
                r.Fail(fmt::format("controller \"{}\" selects page {} of {}", ctl.name, ctl.selected,
                                   ctl.pages.size()));
            }
        }
        c.children.resize(r.Count(2, "child objects"));
        for (auto& o : c.children)
            ReadObject(r, o, 1);
    }
    // Leftover bytes mean that the counts and the data disagree, even though every read succeeded.
    if (!r.AtEnd()) r.Fail("bytes after the last component");
    for (const auto& c : p.components) {
        for (const auto& o : c.children)
            CheckObject(r, p, c, o);
    }
    // Needs the complete list of components, as a reference may point forward.
    CheckReferences(r, p);
    return p;
}

}  // namespace UIPkg
