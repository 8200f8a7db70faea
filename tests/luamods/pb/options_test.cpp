// pb.option modes, and the descriptor queries: type, types, field, fields, enum, defaults, clear, load.
#include "pb/pb.hpp"
#include "pb_fixture.hpp"

namespace PbTest {
namespace {

using PbOptions = LuaPbTest;
using PbQueries = LuaPbTest;

// The reference bytes are encoded before any mode is set, so a mode that leaked into encoding
// would show as a difference. The three tables write the same values in other spellings: decimal
// or hex after the hash, the sign on either side of it, plain numeric strings, and the enum as a
// name, a number or "#5".
TEST_F(PbOptions, HashStringsEncodeWhateverTheMode) {
    EXPECT_EQ(Run(R"lua(
local expected = pb.encode("kt.Scalars", {f_int64 = -5, f_uint64 = 7, f_int32 = -3, f_enum = "MID"})
for _, mode in ipairs({"int64_as_number", "int64_as_string", "int64_as_hexstring"}) do
  pb.option(mode)
  for _, t in ipairs({
    {f_int64 = "#-5", f_uint64 = "#7", f_int32 = "#-3", f_enum = "#5"},
    {f_int64 = "#-0x5", f_uint64 = "#0x7", f_int32 = "-3", f_enum = 5},
    {f_int64 = "-#5", f_uint64 = "7", f_int32 = -3, f_enum = "MID"},
  }) do
    assert(pb.encode("kt.Scalars", t) == expected, mode)
  end
end
)lua"),
              "");
}

// Names and numbers mix freely on input: "HIGH" is written as 10, and 77, which has no name, goes
// through as it is. The same bytes are decoded under both modes, which shows that the option
// changes only what decode returns. An option holds until another replaces it, so enum_as_name has
// to be set again before the last check.
TEST_F(PbOptions, EnumsAsNamesOrNumbers) {
    EXPECT_EQ(Run(R"lua(
local bytes = pb.encode("kt.Repeats2", {levels = {"HIGH", 5, 77}})
check(pb.decode("kt.Repeats2", bytes).levels, {"HIGH", "MID", 77})  -- unknown numbers stay numbers
pb.option("enum_as_value")
check(pb.decode("kt.Repeats2", bytes).levels, {10, 5, 77})
pb.option("enum_as_name")
assert(pb.decode("kt.Item", pb.encode("kt.Item", {color = 2})).color == "BLUE")
)lua"),
              "");
}

// Goes through the default modes in turn within one Lua state, so each block depends on the last
// pb.option call before it. int64_as_string comes first because the default of big,
// 9007199254740993, is 2^53 + 1 and would be rounded as a Lua number.
TEST_F(PbOptions, DefaultValuesOnDecode) {
    // Defaults never replace what is already there: n = 1 from the bytes beats 42, and s = "mine"
    // from the table passed in beats "hi". __index is removed before the comparison because the
    // expected table has no such self-reference. In metatable mode scalars are found through the
    // metatable, hence the nil from rawget, but tags must be the message's own table: a list
    // reached through the metatable would be shared by the messages using it.
    EXPECT_EQ(Run(R"lua(
pb.option("int64_as_string")
-- auto: proto3 plain fields get their zero and empty lists, proto2 fields stay absent
check(pb.decode("kt.Item", ""), {id = 0, name = "", count = 0, color = "RED", tags = {}})
check(pb.decode("kt.Defaults2", ""), {})
local p = pb.decode("kt.Player", "")
assert(p.score == nil and p.email == nil and p.pos == nil and p.level == 0)
check({p.items, p.attrs, p.packed_nums}, {{}, {}, {}})
for _ in ipairs(p.items) do error("not empty") end

-- proto2: only the fields with an explicit default are filled in; lists are empty tables
pb.option("use_default_values")
local expected = {n = 42, s = "hi", lv = "HIGH", big = "#9007199254740993", b = true, d = 1.5}
check(pb.decode("kt.Defaults2", ""), expected)
-- the defaults table is its own __index, to serve as a metatable
local defaults = pb.defaults("kt.Defaults2")
assert(defaults.__index == defaults)
defaults.__index = nil
check(defaults, expected)
check(pb.decode("kt.Defaults2", pb.encode("kt.Defaults2", {id = 3, n = 1}), {s = "mine"}),
      {n = 1, s = "mine", lv = "HIGH", big = "#9007199254740993", b = true, d = 1.5, id = 3})
check(pb.decode("kt.Repeats2", ""), {plain = {}, packed64 = {}, names = {}, points = {}, levels = {},
                                     fx = {}, ds = {}, entry = {}})

-- the metatable is the defaults table itself
pb.option("use_default_metatable")
local t = pb.decode("kt.Defaults2", pb.encode("kt.Defaults2", {id = 3}))
assert(getmetatable(t) == pb.defaults("kt.Defaults2"))
assert(rawget(t, "n") == nil and t.n == 42 and t.id == 3 and t.lv == "HIGH" and t.first == nil)
check(rawget(pb.decode("kt.Item", ""), "tags"), {})

pb.option("no_default_values")
check(pb.decode("kt.Item", ""), {})
check(pb.decode("kt.Player", ""), {})
assert(getmetatable(pb.decode("kt.Defaults2", "")) == nil)
pb.option("bogus")  -- options it does not know are ignored
)lua"),
              "");
}

// pack stores the number of results in n, so the comparisons tell "returns nothing" (n = 0) from
// "returns one nil", and still count past the nil that stands for a missing default. A plain field
// gives five results; a oneof member gives seven, adding the oneof's name and index, as phone does
// with "contact" and 0.
TEST_F(PbQueries, TypesFieldsAndEnums) {
    EXPECT_EQ(Run(R"lua(
local function pack(...) return {n = select("#", ...), ...} end
check(pack(pb.type("kt.Player")), pack(".kt.Player", "Player", "message"))
check(pack(pb.type(".kt.common.Color")), pack(".kt.common.Color", "Color", "enum"))
check(pack(pb.type("kt.Player.AttrsEntry")), pack(".kt.Player.AttrsEntry", "AttrsEntry", "map"))
check(pack(pb.type("kt.Nope")), pack())  -- what finds nothing returns nothing
local names = {}
for name, basename, kind in pb.types() do names[name] = kind end
assert(names[".kt.Scalars.Legacy"] == "message" and names[".kt.Level"] == "enum" and names[".kt.Node"])

check(pack(pb.field("kt.Player", "items")), pack("items", 5, ".kt.Item", nil, "repeated"))
check(pack(pb.field("kt.Player", 11)), pack("packed_nums", 11, "int32", nil, "packed"))
check(pack(pb.field("kt.Player", "phone")), pack("phone", 9, "int64", nil, "optional", "contact", 0))
check(pack(pb.field("kt.Defaults2", "lv")), pack("lv", 3, ".kt.Level", "HIGH", "optional"))
-- defaults as the descriptor writes them
check(pack(pb.field("kt.Defaults2", "n")), pack("n", 1, "int32", "42", "optional"))
check(pack(pb.field("kt.Defaults2", "d")), pack("d", 6, "double", "1.5", "optional"))
check(pack(pb.field("kt.Defaults2", "id")), pack("id", 7, "int32", nil, "required"))
check(pack(pb.field("kt.Player", "nope")), pack())
check(pack(pb.field("kt.Nope", "x")), pack())
local order = {}
for name, number in pb.fields("kt.Item") do order[#order + 1] = name .. "=" .. number end
assert(table.concat(order, " ") == "id=1 name=2 count=3 color=4 tags=5", table.concat(order, " "))

assert(pb.enum("kt.Level", "MID") == 5 and pb.enum("kt.Level", 10) == "HIGH")
check({n = 0, pb.enum("kt.Level", 3), pb.enum("kt.Level", "NOPE"), pb.enum("kt.Nope", 1)}, {n = 0})
-- an enum's fields are its names and numbers, in declaration order
local values = {}
for name, number in pb.fields("kt.Level") do values[#values + 1] = name .. "=" .. number end
assert(table.concat(values, " ") == "LOW=1 MID=5 HIGH=10", table.concat(values, " "))
)lua"),
              "");
}

// Clears from the smallest scope to the largest, each step relying on the one before. With name
// gone, the bytes 12 03 616263 belong to an unknown field 2 and are skipped, leaving id and count.
// With kt.Item gone, 2a 02 0801 (field 5 of kt.Player, items) is skipped in the same way, while
// nick after it is still read. Defaults are off so that the results hold only what the bytes
// carried.
TEST_F(PbQueries, ClearRemovesOneFieldOneTypeOrAll) {
    // The chunk needs this path to load the set again after clearing kt.Item.
    SetString("setPath", SetPath("all.pb"));
    EXPECT_EQ(Run(R"lua(
pb.option("no_default_values")
pb.clear("kt.Item", "name")
assert(pb.field("kt.Item", "name") == nil and pb.field("kt.Item", "count"))
check(pb.decode("kt.Item", pb.fromhex("0801 1203616263 1802")), {id = 1, count = 2})
pb.clear("kt.Item")
assert(pb.type("kt.Item") == nil)
assert(fails(pb.encode, "kt.Item", {}) == "type 'kt.Item' does not exists")
-- types that refer to a cleared one still work: fields of its type are left out both ways
assert(hex(pb.encode("kt.Player", {nick = "n", items = {{id = 1}}})) == "12016e")
check(pb.decode("kt.Player", pb.fromhex("2a020801 12016e")), {nick = "n"})
-- until it is loaded again
assert(pb.loadfile(setPath))
check(pb.decode("kt.Player", pb.fromhex("2a020801")), {items = {{id = 1}}})
pb.clear()
assert(pb.type("kt.Player") == nil and pb.types()() == nil)
)lua"),
              "");
}

TEST_F(PbQueries, LoadReturnsOffsetsAndTakesFilesInAnyOrder) {
    // Both paths travel as Lua source that the chunk compiles with loadstring, so they must be
    // valid inside a single-quoted Lua literal.
    SetString("common", "return '" + SetPath("common.pb") + "'");
    SetString("game", "return '" + SetPath("game_only.pb") + "'");
    // A failed load gives the position of the value, not of its tag: in "\10\2\24\255" the tag \24
    // is byte 3 and the unfinished varint byte 4. A nameless message or field is reported where
    // its content starts, after tag and length, hence 5 and 10. Each case loads twice, once to
    // count the results and once to read them, which works because a failed load changes nothing.
    // Success returns the offset just past the end, so the empty string gives 1.
    EXPECT_EQ(Run(R"lua(
common, game = loadstring(common)(), loadstring(game)()
pb.clear()
-- false and the 1-based offset of the value that could not be read, as the common module answers
local cases = {
  -- bytes, offset
  {"\10\2\24\255", 4},  -- a varint cut short
  {"\10\5\10\1", 2},  -- a length beyond the end
  {"\15", 2},  -- wire type 7
  {"\10\7\34\5\18\3\10\1a", 5},  -- a message type without a name: where it starts
  {"\10\9\34\7\10\1M\18\2\24\1", 10},  -- a field without a name
}
for i, c in ipairs(cases) do
  local n = select("#", pb.load(c[1]))
  local ok, offset = pb.load(c[1])
  if ok ~= false or offset ~= c[2] or n ~= 2 then error("case " .. i .. ": " .. tostring(offset) .. " " .. n) end
end
assert(pb.type("kt.Player") == nil)  -- a failed load changes nothing
local ok, err = pb.loadfile("/nonexistent/x.pb")
assert(ok == false and err == "cannot open '/nonexistent/x.pb'", err)
check({pb.load("")}, {true, 1})

-- game.proto before the common.proto it imports: its types resolve once that is loaded
local f = io.open(game, "rb")
local bytes = f:read("*a")
f:close()
check({pb.load(bytes)}, {true, #bytes + 1})
assert(pb.encode("kt.Player", {nick = "n"}) == "\18\1n")
assert(pb.loadfile(common))
local t = pb.decode("kt.Player", pb.encode("kt.Player", {pos = {x = 4}, items = {{color = "BLUE"}}}))
assert(t.pos.x == 4 and t.pos.y == 0 and t.items[1].color == "BLUE")
-- reloading a set redefines its types in place; types that point at them follow
assert(pb.loadfile(common))
assert(pb.decode("kt.Player", pb.encode("kt.Player", {pos = {x = 5}})).pos.x == 5)
)lua"),
              "");
}

TEST_F(PbQueries, OpeningAgainReturnsTheSameModuleWithItsTypes) {
    // Calls the opener directly, as require would only hand back the entry in package.loaded. The
    // call leaves one result and lua_setglobal pops it, so the stack ends as it began.
    lua_pushcfunction(L, luaopen_pb);
    lua_call(L, 0, 1);
    lua_setglobal(L, "again");
    // A new module table would fail the first assert; a reset of the loaded types would fail the
    // second.
    EXPECT_EQ(Run(R"lua(
assert(again == pb and require("pb") == pb and package.loaded.pb == pb)
assert(pb.type("kt.Player"))
)lua"),
              "");
}

}  // namespace
}  // namespace PbTest
