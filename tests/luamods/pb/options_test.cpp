// pb.option modes, and the descriptor queries: type, types, field, fields, enum, defaults, clear, load.
#include "pb/pb.hpp"
#include "pb_fixture.hpp"

namespace PbTest {
namespace {

using PbOptions = LuaPbTest;
using PbQueries = LuaPbTest;

TEST_F(PbOptions, SixtyFourBitIntegersAsNumbersStringsOrHex) {
    EXPECT_EQ(Run(R"lua(
local bytes = pb.encode("kt.Scalars", {f_int64 = 5, f_sint64 = -1, f_uint64 = "18446744073709551615"})
local t = pb.decode("kt.Scalars", bytes)
assert(t.f_int64 == 5 and t.f_sint64 == -1 and t.f_uint64 == "18446744073709551615")
pb.option("int64_as_string")
t = pb.decode("kt.Scalars", bytes)
assert(t.f_int64 == "5" and t.f_sint64 == "-1" and t.f_uint64 == "18446744073709551615")
pb.option("int64_as_hexstring")
t = pb.decode("kt.Scalars", bytes)
assert(t.f_int64 == "0x5" and t.f_sint64 == "-0x1" and t.f_uint64 == "0xffffffffffffffff", t.f_sint64)
assert(pb.encode("kt.Scalars", t) == bytes)  -- hex strings encode back
pb.option("int64_as_number")
assert(pb.decode("kt.Scalars", bytes).f_int64 == 5)
)lua"),
              "");
}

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

TEST_F(PbOptions, DefaultValuesOnDecode) {
    EXPECT_EQ(Run(R"lua(
-- auto: proto3 plain fields get their zero, proto2 fields stay absent
check(pb.decode("kt.Item", ""), {id = 0, name = "", count = 0, color = "RED"})
check(pb.decode("kt.Defaults2", ""), {})
local p = pb.decode("kt.Player", "")
assert(p.score == nil and p.email == nil and p.pos == nil and p.items == nil and p.level == 0)

pb.option("use_default_values")
local expected = {n = 42, s = "hi", lv = "HIGH", big = "9007199254740993", b = true, d = 1.5, id = 0, first = "LOW"}
check(pb.decode("kt.Defaults2", ""), expected)
check(pb.defaults("kt.Defaults2"), expected)
check(pb.decode("kt.Defaults2", pb.encode("kt.Defaults2", {id = 3, n = 1}), {s = "mine"}),
      {n = 1, s = "mine", lv = "HIGH", big = "9007199254740993", b = true, d = 1.5, id = 3, first = "LOW"})

pb.option("use_default_metatable")
local t = pb.decode("kt.Defaults2", pb.encode("kt.Defaults2", {id = 3}))
assert(rawget(t, "n") == nil and t.n == 42 and t.id == 3 and t.lv == "HIGH")

pb.option("no_default_values")
check(pb.decode("kt.Item", ""), {})
assert(getmetatable(pb.decode("kt.Defaults2", "")) == nil)
assert(fails(pb.option, "bogus") == "pb.option: unknown option 'bogus'")
)lua"),
              "");
}

TEST_F(PbQueries, TypesFieldsAndEnums) {
    EXPECT_EQ(Run(R"lua(
local function pack(...) return {n = select("#", ...), ...} end
check(pack(pb.type("kt.Player")), pack(".kt.Player", "Player", "message"))
check(pack(pb.type(".kt.common.Color")), pack(".kt.common.Color", "Color", "enum"))
check(pack(pb.type("kt.Player.AttrsEntry")), pack(".kt.Player.AttrsEntry", "AttrsEntry", "map"))
assert(pb.type("kt.Nope") == nil)
local names = {}
for name, basename, kind in pb.types() do names[name] = kind end
assert(names[".kt.Scalars.Legacy"] == "message" and names[".kt.Level"] == "enum" and names[".kt.Node"])

check(pack(pb.field("kt.Player", "items")), pack("items", 5, ".kt.Item", nil, "repeated", nil))
check(pack(pb.field("kt.Player", 11)), pack("packed_nums", 11, "int32", nil, "packed", nil))
check(pack(pb.field("kt.Player", "phone")), pack("phone", 9, "int64", 0, "optional", "contact"))
check(pack(pb.field("kt.Defaults2", "lv")), pack("lv", 3, ".kt.Level", "HIGH", "optional", nil))
check(pack(pb.field("kt.Defaults2", "id")), pack("id", 7, "int32", 0, "required", nil))
assert(pb.field("kt.Player", "nope") == nil)
local order = {}
for name, number in pb.fields("kt.Item") do order[#order + 1] = name .. "=" .. number end
assert(table.concat(order, " ") == "id=1 name=2 count=3 color=4 tags=5", table.concat(order, " "))

assert(pb.enum("kt.Level", "MID") == 5 and pb.enum("kt.Level", 10) == "HIGH")
assert(pb.enum("kt.Level", 3) == nil and pb.enum("kt.Level", "NOPE") == nil)
assert(fails(pb.enum, "kt.Nope", 1) == "pb.enum: unknown enum 'kt.Nope'")
)lua"),
              "");
}

TEST_F(PbQueries, ClearRemovesOneTypeOrAll) {
    EXPECT_EQ(Run(R"lua(
pb.clear("kt.Item")
assert(pb.type("kt.Item") == nil)
assert(fails(pb.encode, "kt.Item", {}) == "pb.encode: unknown type 'kt.Item'")
assert(fails(pb.encode, "kt.Player", {items = {{}}}) == "kt.Player.items[1]: type 'kt.Item' is not loaded")
assert(pb.encode("kt.Player", {nick = "still fine"}))
pb.clear()
assert(pb.type("kt.Player") == nil and pb.types()() == nil)
)lua"),
              "");
}

TEST_F(PbQueries, LoadReportsBadSetsAndResolvesImportsAcrossLoads) {
    std::string common = SetPath("common.pb"), game = SetPath("game_only.pb");
    EXPECT_EQ(Run(R"lua(
pb.clear()
local ok, err = pb.load("\255\255garbage")
assert(ok == false and err == "malformed FileDescriptorSet", err)
ok, err = pb.loadfile("/nonexistent/x.pb")
assert(ok == false and err == "cannot open '/nonexistent/x.pb'", err)
ok, err = pb.loadfile(")lua" +
                  game + R"lua(")
assert(ok == false and err:find("common.proto"), err)
assert(pb.type("kt.Player") == nil)  -- a failed load changes nothing
assert(pb.loadfile(")lua" +
                  common + R"lua("))
assert(pb.loadfile(")lua" +
                  game + R"lua("))
local t = pb.decode("kt.Player", pb.encode("kt.Player", {pos = {x = 4}}))
assert(t.pos.x == 4 and t.pos.y == 0)
-- reloading a set redefines its types in place; types that point at them follow
assert(pb.loadfile(")lua" +
                  common + R"lua("))
assert(pb.decode("kt.Player", pb.encode("kt.Player", {pos = {x = 5}})).pos.x == 5)
)lua"),
              "");
}

TEST_F(PbQueries, OpeningAgainReturnsTheSameModuleWithItsTypes) {
    lua_pushcfunction(L, luaopen_pb);
    lua_call(L, 0, 1);
    lua_setglobal(L, "again");
    EXPECT_EQ(Run(R"lua(
assert(again == pb and require("pb") == pb and package.loaded.pb == pb)
assert(pb.type("kt.Player"))
)lua"),
              "");
}

}  // namespace
}  // namespace PbTest
