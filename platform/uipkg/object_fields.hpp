#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "uipkg/package_format.hpp"

// The fields of an object description in one table: how the binary record stores each one and how
// package.json spells it. The description's writer and reader, and the package compiler's JSON
// reader, all walk this table.
namespace UIPkg::ObjectFields {

// A field's tag in an object record; 0 ends the record. Tags are the format's: never renumber them.
enum Tag : std::uint8_t {
    End = 0,
    Name,
    X,
    Y,
    Width,
    Height,
    Alpha,
    ScaleX,
    ScaleY,
    PivotX,
    PivotY,
    Visible,
    Touchable,
    HRelation,
    VRelation,
    Gear,
    TextTag,
    Font,
    FontSize,
    ColorTag,
    Align,
    VerticalAlign,
    Bold,
    SpriteTag,
    Sprite2,
    Sprite3,
    Sliced,
    Url,
    Placeholder,
    ItemComponent,
    ItemSize,
    Spacing,
    NumItems,
    Shape,
    LineColor,
    LineSize,
    Value,
    Max,
    Src,
    Children,
    // Added later: after Children so that earlier packages keep their bytes.
    OverflowTag,
    MinFontSize,
};

// A set of object types.
using TypeSet = std::uint16_t;
constexpr TypeSet TypesOf(std::initializer_list<ObjectType> types) {
    TypeSet set = 0;
    for (ObjectType t : types)
        set |= static_cast<TypeSet>(1u << static_cast<unsigned>(t));
    return set;
}
constexpr bool Takes(TypeSet set, ObjectType type) {
    return (set >> static_cast<unsigned>(type)) & 1u;
}
inline constexpr TypeSet ALL_TYPES = 0xFFFF;

// How package.json gives a field.
enum class Source : std::uint8_t {
    None,     // no key of its own: filled along with another field, or left at its default
    Number,   // a number within [min, max]
    Integer,  // a number within [min, max], kept as a whole number (the fraction dropped)
    String,
    Bool,
    Colour,  // "#RRGGBB" or "#RRGGBBAA"
    Choice,  // one of `choices`, kept as its index
    Sprite,  // an image file of the package, kept as its sprite index
    Pair,    // [a, b]: this field and its partner
    Own,     // read by the compiler's own code for the key (relations, visibleOn, children, ...)
};

// One spelling of a field in package.json, for the object types that take it.
struct Key {
    const char* name = nullptr;
    TypeSet types = 0;
};

struct Json {
    Source source = Source::None;
    std::array<Key, 2> keys{};
    float min = -MAX_DESIGN_UNITS, max = MAX_DESIGN_UNITS;
    std::array<const char*, 4> choices{};
};

// Values the reader takes for a whole-number field, and what it says of one outside them ("{}" is
// the value).
struct Limit {
    std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const char* fault = nullptr;
};

template <typename M>
struct Field {
    Tag tag;
    M ObjectDesc::*member;
    const char* what;  // names the field in the reader's messages
    Json json;
    Limit limit;
    M ObjectDesc::*partner = nullptr;  // a pair's second field
};

template <typename M>
constexpr Field<M> F(Tag tag, M ObjectDesc::*member, const char* what, Json json = {}, Limit limit = {}) {
    return {tag, member, what, json, limit, nullptr};
}

// A field given in package.json as [a, b] with its partner, the field that follows it.
constexpr Field<float> Paired(Tag tag, float ObjectDesc::*member, float ObjectDesc::*partner,
                              const char* what, const char* key) {
    return {tag, member, what, {Source::Pair, {Key{key, ALL_TYPES}, Key{}}}, {}, partner};
}

constexpr Json Keyed(Source source, const char* key, TypeSet types = ALL_TYPES, float min = -MAX_DESIGN_UNITS,
                     float max = MAX_DESIGN_UNITS) {
    return {source, {Key{key, types}, Key{}}, min, max, {}};
}

using enum ObjectType;
// The types whose objects show text in a font of their own.
inline constexpr TypeSet FONT_TYPES = TypesOf({Text, RichText, Button, TextInput});
inline constexpr TypeSet BARS = TypesOf({ProgressBar, Slider});
inline constexpr TypeSet PICTURED = TypesOf({Image, Button, TextInput, ProgressBar, Slider});

// Every field in tag order, which is the order the writer stores them in and the compiler reads them.
// Unset fields (equal to a default-constructed ObjectDesc's) are left out of the record.
inline constexpr auto FIELDS = std::make_tuple(
    F(Name, &ObjectDesc::name, "an object's name", Keyed(Source::String, "name")),
    F(X, &ObjectDesc::x, "x", Keyed(Source::Number, "x")),
    F(Y, &ObjectDesc::y, "y", Keyed(Source::Number, "y")),
    F(Width, &ObjectDesc::width, "width", Keyed(Source::Number, "width", ALL_TYPES, 0)),
    F(Height, &ObjectDesc::height, "height", Keyed(Source::Number, "height", ALL_TYPES, 0)),
    F(Alpha, &ObjectDesc::alpha, "alpha", Keyed(Source::Number, "alpha", ALL_TYPES, 0, 1)),
    Paired(ScaleX, &ObjectDesc::scaleX, &ObjectDesc::scaleY, "scaleX", "scale"),
    F(ScaleY, &ObjectDesc::scaleY, "scaleY"),
    Paired(PivotX, &ObjectDesc::pivotX, &ObjectDesc::pivotY, "pivotX", "pivot"),
    F(PivotY, &ObjectDesc::pivotY, "pivotY"),
    F(Visible, &ObjectDesc::visible, "visible", Keyed(Source::Bool, "visible")),
    F(Touchable, &ObjectDesc::touchable, "touchable", Keyed(Source::Bool, "touchable")),
    F(HRelation, &ObjectDesc::hRelation, "a relation", Keyed(Source::Own, "relations"),
      {0, 3, "unknown relation {}"}),
    F(VRelation, &ObjectDesc::vRelation, "a relation", {}, {0, 3, "unknown relation {}"}),
    F(Gear, &ObjectDesc::gearPages, "a controller page", Keyed(Source::Own, "visibleOn")),
    F(TextTag, &ObjectDesc::text, "a text", Keyed(Source::String, "text", FONT_TYPES | BARS)),
    F(Font, &ObjectDesc::font, "a font name", Keyed(Source::String, "font", FONT_TYPES)),
    F(FontSize, &ObjectDesc::fontSize, "a font size",
      Keyed(Source::Integer, "fontSize", FONT_TYPES | BARS, 1, 1000), {1, 1000, "font size {}"}),
    // The default colour depends on the type: see the compiler.
    F(ColorTag, &ObjectDesc::color, "a colour",
      Keyed(Source::Colour, "color", FONT_TYPES | BARS | TypesOf({Image, Graph}))),
    F(Align, &ObjectDesc::align, "an alignment",
      {Source::Choice, {Key{"align", FONT_TYPES}}, 0, 0, {"left", "center", "right"}}),
    F(VerticalAlign, &ObjectDesc::verticalAlign, "an alignment",
      {Source::Choice, {Key{"verticalAlign", FONT_TYPES}}, 0, 0, {"top", "middle", "bottom"}}),
    F(Bold, &ObjectDesc::bold, "bold", Keyed(Source::Bool, "bold", FONT_TYPES)),
    F(OverflowTag, &ObjectDesc::overflow, "an overflow",
      {Source::Choice, {Key{"overflow", FONT_TYPES}}, 0, 0, {"wrap", "clip", "ellipsis", "shrink"}},
      {0, 3, "unknown overflow {}"}),
    F(MinFontSize, &ObjectDesc::minFontSize, "a font size",
      Keyed(Source::Integer, "minFontSize", FONT_TYPES, 1, 1000), {1, 1000, "font size {}"}),
    F(SpriteTag, &ObjectDesc::sprite, "a sprite index", Keyed(Source::Sprite, "image", PICTURED)),
    // A button's down look; a bar's bar.
    F(Sprite2, &ObjectDesc::sprite2, "a sprite index",
      {Source::Sprite, {Key{"down", TypesOf({Button})}, Key{"bar", BARS}}}),
    F(Sprite3, &ObjectDesc::sprite3, "a sprite index", Keyed(Source::Sprite, "grip", BARS)),
    F(Sliced, &ObjectDesc::sliced, "sliced", Keyed(Source::Bool, "sliced", PICTURED)),
    F(Url, &ObjectDesc::url, "a url", Keyed(Source::String, "url", TypesOf({Loader}))),
    F(Placeholder, &ObjectDesc::placeholder, "a placeholder",
      Keyed(Source::String, "placeholder", TypesOf({TextInput}))),
    F(ItemComponent, &ObjectDesc::itemComponent, "a list item component",
      Keyed(Source::Own, "item", TypesOf({List}))),
    F(ItemSize, &ObjectDesc::itemSize, "itemSize", Keyed(Source::Number, "itemSize", TypesOf({List}), 1)),
    F(Spacing, &ObjectDesc::spacing, "spacing", Keyed(Source::Number, "spacing", TypesOf({List}), 0)),
    F(NumItems, &ObjectDesc::numItems, "numItems",
      Keyed(Source::Integer, "numItems", TypesOf({List}), 0, 1e7f),
      {0, std::numeric_limits<std::int32_t>::max(), "negative numItems"}),
    F(Shape, &ObjectDesc::shape, "a shape",
      {Source::Choice, {Key{"shape", TypesOf({Graph})}}, 0, 0, {"rect", "ellipse"}},
      {0, 1, "unknown shape {}"}),
    // A button's fill; a bar's title colour.
    F(LineColor, &ObjectDesc::lineColor, "a colour",
      {Source::Colour, {Key{"fill", TypesOf({Button})}, Key{"titleColor", BARS}}}),
    F(LineSize, &ObjectDesc::lineSize, "lineSize"),
    // Within [0, max]: read along with "max".
    F(Value, &ObjectDesc::value, "value", Keyed(Source::None, "value", BARS)),
    F(Max, &ObjectDesc::max, "max", Keyed(Source::Own, "max", BARS, 1e-6f)),
    F(Src, &ObjectDesc::src, "a component name", Keyed(Source::Own, "src", TypesOf({Component}))),
    F(Children, &ObjectDesc::children, "child objects", Keyed(Source::Own, "children", TypesOf({Group}))));

// Calls `visit` with each field in tag order.
template <typename Visit>
constexpr void ForEach(Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, FIELDS);
}

// Whether objects of `type` take `key` in package.json ("type" aside).
inline bool TakesKey(ObjectType type, std::string_view key) {
    bool takes = false;
    ForEach([&](const auto& field) {
        for (const Key& k : field.json.keys)
            takes = takes || (k.name && k.name == key && Takes(k.types, type));
    });
    return takes;
}

// The key objects of `type` give the field by in package.json; nullptr when they do not take it.
inline const char* KeyFor(const Json& json, ObjectType type) {
    for (const Key& k : json.keys) {
        if (k.name && Takes(k.types, type)) return k.name;
    }
    return nullptr;
}

}  // namespace UIPkg::ObjectFields
