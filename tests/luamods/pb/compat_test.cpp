// Behaviour scripts written for the common Lua protobuf module rely on: map entries with a missing
// half, enum aliases, proto2 extensions, empty packed arrays, the stateless iterators, the encode and
// decode options, hooks and separate states.
#include "pb_fixture.hpp"

namespace PbTest {
namespace {

using PbCompat = LuaPbTest;

// The entries are written out as wire bytes. In 3a02 0805, 3a is field 7 with wire type 2, 02 is
// the entry's length, and 08 05 is the key (field 1) with value 5. The value, field 2, is absent,
// so key 5 maps to an item made of defaults. In 3202 1007 it is the key that is absent, and it
// becomes the empty string.
TEST_F(PbCompat, MapEntriesWithAMissingHalfTakeItsDefault) {
    // An entry of length zero still adds a pair: 3a00 yields key 0 with a default item.
    EXPECT_EQ(Run(R"lua(
local cases = {
  -- type, field, entry bytes (hex, without the field tag), expected map
  {"kt.Player", "by_id", "3a02 0805", {[5] = {id = 0, name = "", count = 0, color = "RED", tags = {}}}},
  {"kt.Player", "by_id", "3a00", {[0] = {id = 0, name = "", count = 0, color = "RED", tags = {}}}},
  {"kt.Player", "attrs", "3205 0a03 6b6579", {key = 0}},
  {"kt.Player", "attrs", "3202 1007", {[""] = 7}},
  {"kt.compat.Holder", "children", "1203 0a01 61", {a = {}}},
  {"kt.compat.Holder", "modes", "1a02 0803", {[3] = "MODE_OFF"}},
}
for i, c in ipairs(cases) do
  local ok, where = same(pb.decode(c[1], unhex(c[3]))[c[2]], c[4])
  if not ok then error("case " .. i .. ": " .. where) end
end
)lua"),
              "");
}

// A key or value equal to its zero is left out of the entry, as the common module writes it, so the
// bytes are the same; message values are written even when empty.
TEST_F(PbCompat, MapEntriesLeaveOutZeroHalves) {
    // For {k = 0} the entry is 0a 01 6b, the key alone; for {[0] = {}} it is 12 00, a message of
    // length 0 with no key before it. The option is switched on after the table of cases because
    // it changes their bytes: the same {k = 0} then gains 10 00 and its entry grows from 3 to 5
    // bytes.
    EXPECT_EQ(Run(R"lua(
local cases = {
  {{attrs = {k = 0}}, "3203 0a016b"},
  {{attrs = {[""] = 5}}, "3202 1005"},
  {{by_id = {[0] = {}}}, "3a02 1200"},
}
for i, c in ipairs(cases) do
  local bytes = hex(pb.encode("kt.Player", c[1]))
  if bytes ~= c[2]:gsub(" ", "") then error("case " .. i .. ": " .. bytes) end
end
pb.option("encode_default_values")
assert(hex(pb.encode("kt.Player", {attrs = {k = 0}})) == "32050a016b1000")
)lua"),
              "");
}

// MODE_ON and MODE_ENABLED share the number 1. Either name encodes, but the bytes hold just the
// number, so decoding has to settle on one name, and a script that compares decoded names must
// expect MODE_ENABLED. The text form "#1" resolves the same way as the number 1.
TEST_F(PbCompat, AliasedEnumNumbersDecodeToTheLastName) {
    EXPECT_EQ(Run(R"lua(
assert(pb.decode("kt.compat.Base", pb.encode("kt.compat.Base", {mode = "MODE_ON"})).mode == "MODE_ENABLED")
assert(pb.enum("kt.compat.Mode", 1) == "MODE_ENABLED" and pb.enum("kt.compat.Mode", "MODE_ON") == 1)
assert(pb.enum("kt.compat.Mode", "#1") == "MODE_ENABLED")
)lua"),
              "");
}

// Tags of fields above 15 take two varint bytes: a2 06 is 0x22 + 6 * 128 = 802 = 100 * 8 + 2, that
// is field 100 with wire type 2. In the same way aa 06 is field 101 and b2 09 is field 150.
TEST_F(PbCompat, ExtensionsAreFieldsOfTheirExtendee) {
    // pack stores the number of results in n because pb.field returns nil for a missing default,
    // and a plain table's length is unreliable with a hole in it. After pb.clear the bytes still
    // carry field 100, which is then skipped as unknown while its neighbours decode as before.
    EXPECT_EQ(Run(R"lua(
pb.option("no_default_values")
local t = {id = 1, note = "n", marks = {1, 2}, holder_ext = {v = 3}}
local bytes = pb.encode("kt.compat.Base", t)
assert(hex(bytes) == "0801" .. "a206016e" .. "aa06020102" .. "b2090208" .. "03", hex(bytes))
check(pb.decode("kt.compat.Base", bytes), t)
local function pack(...) return {n = select("#", ...), ...} end
check(pack(pb.field("kt.compat.Base", "note")), pack("note", 100, "string", nil, "optional"))
check(pack(pb.field("kt.compat.Base", 150)), pack("holder_ext", 150, ".kt.compat.Holder", nil, "optional"))
-- clearing an extension removes it from its extendee
pb.clear("kt.compat.Base", "note")
check(pb.decode("kt.compat.Base", bytes), {id = 1, marks = {1, 2}, holder_ext = {v = 3}})
)lua"),
              "");
}

// A packed field is a single length-delimited value, so an empty array can be written as a tag and
// a zero length: 5a 00 for field 11. An unpacked field has one tag per element and leaves nothing
// in the bytes. Default values are off for the last check, so the empty table there comes from the
// bytes and not from a default.
TEST_F(PbCompat, EmptyPackedArraysAreWrittenAndDecodeEmpty) {
    EXPECT_EQ(Run(R"lua(
local cases = {
  {"kt.Player", {packed_nums = {}}, "5a00"},
  {"kt.Player", {unpacked_nums = {}}, ""},
  {"kt.Repeats2", {fx = {}, plain = {}, names = {}}, "3200"},
}
for i, c in ipairs(cases) do
  local bytes = pb.encode(c[1], c[2])
  if hex(bytes) ~= c[3] then error("case " .. i .. ": " .. hex(bytes)) end
end
pb.option("no_default_values")
check(pb.decode("kt.Player", unhex("5a00")), {packed_nums = {}})
)lua"),
              "");
}

// The loop's control value, a type or field name, is the whole position of the iteration. The
// names must therefore keep a strict order, which the comparison of neighbours checks, as a
// repeated name would leave the resume point ambiguous.
TEST_F(PbCompat, TypesAndFieldsIterateWithoutHiddenState) {
    // For fields the state is the type name just as the caller wrote it, and the same iterator
    // function serves messages and enums alike: after "count" comes "color", after "MID" comes
    // "HIGH", and after the last name comes nil.
    EXPECT_EQ(Run(R"lua(
local names = {}
for name in pb.types() do names[#names + 1] = name end
for i = 2, #names do assert(names[i - 1] < names[i]) end
-- the iterator takes the previous name, so it can resume anywhere
local iterate, state, first = pb.types()
assert(state == nil and first == nil)
local at
for i, name in ipairs(names) do if name == ".kt.Player" then at = i end end
check({iterate(nil, ".kt.Player")}, {pb.type(names[at + 1])})
check({iterate(nil, names[#names])}, {})
check({iterate(nil, ".kt.Nope")}, {})  -- a name that is no type ends the iteration
local fields, typeName = pb.fields("kt.Item")
assert(typeName == "kt.Item")
assert(fields(typeName, "count") == "color")
assert(fields("kt.Level", "MID") == "HIGH" and fields("kt.Level", "HIGH") == nil)
for _ in pb.fields("kt.Nope") do error("a type that is not loaded has no fields") end
)lua"),
              "");
}

TEST_F(PbCompat, EncodeOptions) {
    // The expected bytes read in field order: 09 is field 1 (a double), 28 02 is field 5, 53 and
    // 54 open and close group 10 around a and b, and 90 01 is field 18, whose value 1 is written
    // as 02 by zigzag coding. The table lists its keys in another order, so neither table order
    // nor hash order may leak into the output.
    EXPECT_EQ(Run(R"lua(
-- proto3 zeros are left out unless encode_default_values
assert(pb.encode("kt.Item", {id = 0, name = "", count = 0, color = "RED"}) == "")
pb.option("encode_default_values")
assert(hex(pb.encode("kt.Item", {id = 0, name = "", count = 0, color = "RED"})) == "0800" .. "1200" .. "1800" .. "2000")
pb.option("no_encode_default_values")
-- fields are written in field-number order, with or without encode_order
pb.option("encode_order")
local t = {f_sint64 = 1, f_double = 0.5, f_int32 = 2, legacy = {b = "x", a = 1}}
assert(pb.encode("kt.Scalars", t) == unhex("09000000000000e03f 2802 53 0801 120178 54 9001 02"))
pb.option("no_encode_order")
)lua"),
              "");
}

// Each option is switched off or added in turn, so the order of the steps matters: default values
// go off first to show arrays and messages being filled in on their own.
TEST_F(PbCompat, DecodeDefaultArrayAndMessage) {
    // In the last check 0a 00 supplies one real, empty next. The filling starts afresh for each
    // message that was read, so that next gets a default next of its own, and the filled-in one
    // gets none. This bound is what keeps a self-referencing type from expanding forever.
    EXPECT_EQ(Run(R"lua(
pb.option("no_default_values")
check(pb.decode("kt.Repeats2", ""), {})
pb.option("decode_default_array")
check(pb.decode("kt.Repeats2", unhex("0801")), {plain = {1}, packed64 = {}, names = {}, points = {}, levels = {},
                                                fx = {}, ds = {}, entry = {}})
pb.option("no_decode_default_array")
pb.option("decode_default_message")
-- absent messages decode as empty ones; a recursive type stops at the first repeat
check(pb.decode("kt.Defaults2", ""), {at = {}})
check(pb.decode("kt.Node", ""), {next = {}})
pb.option("auto_default_values")
check(pb.decode("kt.Player", "").pos, {x = 0, y = 0})
check(pb.decode("kt.Node", unhex("0a00")), {v = 0, next = {v = 0, next = {v = 0}}})
)lua"),
              "");
}

// pb.defaults with one argument reads, and with two it sets and returns the table it replaced, so
// an explicit nil removes the entry whereas a left-out argument does not. Replacements apply to
// later decodes. With use_default_metatable the absent level is looked up through the registered
// table, hence 99, and it returns to 0 once that table is removed.
TEST_F(PbCompat, ArrayAndMapMetatables) {
    EXPECT_EQ(Run(R"lua(
-- at first every decoded array and map gets an empty metatable of the state's
local firstArray, firstMap = pb.defaults("*arr"), pb.defaults("*map")
assert(type(firstArray) == "table" and next(firstArray) == nil and type(firstMap) == "table" and firstMap ~= firstArray)
assert(getmetatable(pb.decode("kt.Player", "").items) == firstArray)
local arrayMeta, mapMeta = {}, {}
assert(pb.defaults("*array", arrayMeta) == firstArray)  -- "*array" is another name of "*arr"
pb.defaults("*map", mapMeta)
assert(pb.defaults("*arr") == arrayMeta)
local t = pb.decode("kt.Player", pb.encode("kt.Player", {items = {{}}, attrs = {a = 1}}))
assert(getmetatable(t.items) == arrayMeta and getmetatable(t.attrs) == mapMeta)
assert(getmetatable(t.packed_nums) == arrayMeta)  -- empty, filled in by default
pb.defaults("*array", nil)
assert(getmetatable(pb.decode("kt.Player", "").items) == nil)
-- a defaults table of one's own
local mine = {level = 99}
pb.defaults("kt.Player", mine)
assert(pb.defaults("kt.Player") == mine)
pb.option("use_default_metatable")
assert(pb.decode("kt.Player", "").level == 99)
pb.defaults("kt.Player", nil)
assert(pb.decode("kt.Player", "").level == 0)
)lua"),
              "");
}

// A decode hook runs for each nested item in wire order, which is why seen ends as a, b. It may
// change the table in place and return nothing, or return a value that takes the table's place.
// Setting a hook returns the previous one.
TEST_F(PbCompat, HooksRunWhenEnabled) {
    // The encode hook is called before the value's type is checked, so the string "a" can stand
    // for an item once the hook turns it into a table. A nested encode inside a hook must leave
    // the outer output alone: the result stays 2a 02 08 05. Clearing types there raises an error,
    // and kt.Item is still loaded afterwards.
    EXPECT_EQ(Run(R"lua(
local seen = {}
assert(pb.hook("kt.Item", function(t) seen[#seen + 1] = t.name; t.decoded = true end) == nil)
pb.hook("kt.common.Color", function(v) return "color:" .. v end)
local bytes = pb.encode("kt.Player", {items = {{name = "a", color = "BLUE"}, {name = "b"}}})
assert(pb.decode("kt.Player", bytes).items[1].decoded == nil)  -- hooks are off by default
pb.option("enable_hooks")
local t = pb.decode("kt.Player", bytes)
check(seen, {"a", "b"})
assert(t.items[1].decoded and t.items[1].color == "color:BLUE", t.items[1].color)
assert(t.items[2].color == "RED", t.items[2].color)  -- defaults filled in are not hooked
-- a hook returning a value replaces the message
pb.hook("kt.Item", function(t) return t.name end)
check(pb.decode("kt.Player", bytes).items, {"a", "b"})
assert(pb.decode("kt.Item", pb.encode("kt.Item", {name = "top"})) == "top")
assert(type(pb.hook("kt.Item", nil)) == "function" and pb.hook("kt.Item") == nil)
pb.option("disable_hooks")

-- encode hooks run before a message or enum value is written; nil keeps the value
pb.encode_hook("kt.Item", function(v) if type(v) == "string" then return {name = v} end end)
pb.encode_hook("kt.common.Color", function(v) if v == "sky" then return "BLUE" end end)
pb.option("enable_enchooks")
assert(pb.encode("kt.Player", {items = {"a", {name = "b", color = "sky"}}}) ==
       pb.encode("kt.Player", {items = {{name = "a"}, {name = "b", color = "BLUE"}}}))
pb.encode_hook("kt.Item", function() error("no items here") end)
assert(fails(pb.encode, "kt.Player", {items = {{}}}):find("^kt%.Player%.items%[1%]: hook of 'kt.Item' failed: .*no items here"))
-- a hook may encode and decode, but not change the types under way
pb.encode_hook("kt.Item", function(v) assert(pb.decode("kt.Item", pb.encode("kt.common.Point", {x = 1}))) end)
assert(pb.encode("kt.Player", {items = {{id = 5}}}) == unhex("2a020805"))
pb.encode_hook("kt.Item", function() pb.clear() end)
assert(fails(pb.encode, "kt.Player", {items = {{}}}):find("pb.clear: not allowed inside a hook", 1, true))
assert(pb.type("kt.Item"))
pb.option("disable_enchooks")
assert(fails(pb.hook, "kt.Nope") == "type not found: 'kt.Nope'")
)lua"),
              "");
}

// Types and options belong to a state, and switching states with pb.state returns the one that was
// current. Clearing the second state therefore leaves kt.Player in the first.
TEST_F(PbCompat, StatesHoldSeparateTypes) {
    // The script loads the type set itself, since the fresh state it switches to starts with no
    // types.
    SetString("setPath", SetPath("all.pb"));
    // The bytes "\32\2" are decimal escapes for 20 02, field 4 with value 2. The same input gives
    // "BLUE" in one state and 2 in the other, because enum_as_value was set in just one of them.
    EXPECT_EQ(Run(R"lua(
local first = pb.state()
assert(tostring(first):find("^pb.State: "))
local old = pb.state(nil)
assert(old == first and pb.type("kt.Player") == nil)  -- a fresh state is made on first use
local second = pb.state()
assert(second ~= first)
assert(pb.load(io.open(setPath, "rb"):read("*a")))
pb.option("enum_as_value")
assert(pb.state(first) == second)
assert(pb.type("kt.Player") and pb.decode("kt.Item", "\32\2").color == "BLUE")  -- options are per state
pb.state(second)
assert(pb.decode("kt.Item", "\32\2").color == 2)
assert(first:setdefault() == second and pb.state() == first)  -- a state can make itself current
pb.state(second)
pb.clear()
pb.state(first)
assert(pb.type("kt.Player"))
)lua"),
              "");
}

}  // namespace
}  // namespace PbTest
