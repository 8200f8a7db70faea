// Wrong table contents and malformed bytes: a Lua error naming the type and the field path, never a
// crash.
#include "pb_fixture.hpp"

namespace PbTest {
namespace {

using PbErrors = LuaPbTest;

// The texts name the field as the common module's do ("... for field 'count'"); the path before
// them leads to the message that holds it.
TEST_F(PbErrors, EncodeNamesTheFieldPathOfAWrongValue) {
    // The path leads to the holder of the bad value: an item's wrong count is reported at
    // items[3], a map entry's at attrs["hp"] with the half named key or value, and a packed
    // element at its own index. A table that contains itself is stopped by the limit of 100 levels
    // instead of exhausting the stack. The nearest double to 2^63 - 1 is 2^63, so that value is
    // clamped on encoding, or a decoded maximum could not be written back. For pb.pack the type
    // name is argument 1, so field 2 is argument 3.
    EXPECT_EQ(Run(R"lua(
local cases = {
  {"kt.Player", {items = {{id = 1}, {id = 2}, {count = "x"}}}, "kt.Player.items[3]: number/'#number' expected for field 'count', got string"},
  {"kt.Player", {level = 2^32}, "kt.Player: value 4294967296 out of range for int32 field 'level'"},
  {"kt.Player", {level = -2^31 - 1}, "kt.Player: value -2147483649 out of range for int32 field 'level'"},
  {"kt.Player", {nick = 5}, "kt.Player: string expected for field 'nick', got number"},
  {"kt.Player", {pos = 5}, "kt.Player: table expected at field 'pos', got number"},
  {"kt.Player", {items = "x"}, "kt.Player: table expected at field 'items', got string"},
  {"kt.Player", {attrs = {hp = "x"}}, 'kt.Player.attrs["hp"]: number/\'#number\' expected for field \'value\', got string'},
  {"kt.Player", {attrs = {[1] = 2}}, "kt.Player.attrs[1]: string expected for field 'key', got number"},
  {"kt.Player", {by_id = {[5] = {name = 1}}}, "kt.Player.by_id[5]: string expected for field 'name', got number"},
  {"kt.Player", {flags = {[true] = 5}}, "kt.Player.flags[true]: string expected for field 'value', got number"},
  {"kt.Player", {items = {{color = "PURPLE"}}}, "kt.Player.items[1]: can not encode unknown enum 'PURPLE' at field 'color'"},
  {"kt.Player", {items = {{color = true}}}, "kt.Player.items[1]: number/string expected at enum field 'color', got boolean"},
  {"kt.Player", {uid = 2^65}, "kt.Player: number has no integer representation for field 'uid': 3.6893488147419103e+19"},
  {"kt.Player", {uid = 0/0}, "kt.Player: number has no integer representation for field 'uid': nan"},
  {"kt.Player", {uid = "12x"}, "kt.Player: number/'#number' expected for field 'uid', got string"},
  {"kt.Player", {ratio = "one"}, "kt.Player: number expected for field 'ratio', got string"},
  {"kt.Player", {packed_nums = {1, 2, true}}, "kt.Player.packed_nums[3]: number/'#number' expected for field 'packed_nums', got boolean"},
  {"kt.Scalars", {f_int64 = "18446744073709551616"}, "kt.Scalars: number has no integer representation for field 'f_int64': 1.8446744073709552e+19"},
  {"kt.Scalars", {f_int64 = 2^64}, "kt.Scalars: number has no integer representation for field 'f_int64': 1.8446744073709552e+19"},
  {"kt.Scalars", {f_int32 = "#0x100000000"}, "kt.Scalars: value 4294967296 out of range for int32 field 'f_int32'"},
  {"kt.Scalars", {f_enum = "#x"}, "kt.Scalars: can not encode unknown enum '#x' at field 'f_enum'"},
  {"kt.Scalars", {legacy = {a = "x"}}, "kt.Scalars.legacy: number/'#number' expected for field 'a', got string"},
  {"kt.Repeats2", {points = {{x = 1}, {x = {}}}}, "kt.Repeats2.points[2]: number/'#number' expected for field 'x', got table"},
}
for i, c in ipairs(cases) do
  local err = fails(pb.encode, c[1], c[2])
  if err ~= c[3] then error("case " .. i .. ": " .. tostring(err)) end
end
local loop = {v = 1}
loop.next = loop
assert(fails(pb.encode, "kt.Node", loop):find("^kt%.Node%.next%.next.*: nesting deeper than 100 levels"))
assert(fails(pb.encode, "kt.Nope", {}) == "type 'kt.Nope' does not exists")
-- 2^63 and 2^64 are what the largest values decode to as numbers: they encode as the largest again
assert(hex(pb.encode("kt.Scalars", {f_int64 = 2^63, f_uint64 = 2^64})) == "18ffffffffffffffff7f" .. "20ffffffffffffffffff01")
assert(fails(pb.encode, "kt.Player", "x") == "bad argument #2 to 'pb.encode' (table expected, got string)")
-- pb.pack words them as errors of its arguments
assert(fails(pb.pack, "kt.Item", 1, 2) == "bad argument #3 to 'pack' (string expected for field 'name', got number)")
assert(fails(pb.pack, "kt.Player", nil, nil, nil, nil, {{}, {name = 5}}) ==
       "bad argument #6 to 'pack' (items[2]: string expected for field 'name', got number)")
)lua"),
              "");
}

// What scripts written for the common module hand over for numbers and booleans, and required fields
// they leave out, encode as it encodes them.
TEST_F(PbErrors, LenientValuesEncodeAsTheirPlainForms) {
    // Both forms are encoded and the bytes compared, so a row shows that two spellings agree and
    // not what the bytes are. 4294967295 and -1 share the 32 bits ffffffff, which is why an int32
    // takes the former although 2^32 is out of range. A number 0 counts as false for a boolean,
    // unlike in Lua itself, and as a zero it is then left out, matching the empty table. The
    // Defaults2 row has the same table on both sides and proves little alone; the closing hex
    // check pins it to 08 01, with the required id absent.
    EXPECT_EQ(Run(R"lua(
local cases = {
  -- type, what a script gives, the same bytes written plainly
  {"kt.Player", {level = 1.5}, {level = 1}},  -- cut toward zero
  {"kt.Player", {level = -1.5}, {level = -1}},
  {"kt.Player", {level = "1e3"}, {level = 1000}},
  {"kt.Player", {level = " 12"}, {level = 12}},
  {"kt.Player", {level = "#0x10"}, {level = 16}},
  {"kt.Player", {level = "---3"}, {level = -3}},
  {"kt.Player", {level = 4294967295}, {level = -1}},  -- 32 bits of either sign
  {"kt.Player", {uid = -1}, {uid = "#18446744073709551615"}},
  {"kt.Player", {ratio = "0.5"}, {ratio = 0.5}},
  {"kt.Player", {online = "yes"}, {online = true}},
  {"kt.Player", {online = 1}, {online = true}},
  {"kt.Player", {online = 0}, {}},
  {"kt.Player", {flags = {yes = "x"}}, {flags = {[true] = "x"}}},
  {"kt.Scalars", {f_enum = "#5"}, {f_enum = "MID"}},
  {"kt.Scalars", {f_enum = "#18446744073709551615"}, {f_enum = -1}},
  {"kt.Defaults2", {n = 1}, {n = 1}},  -- the required id left out
}
for i, c in ipairs(cases) do
  local got, want = pb.encode(c[1], c[2]), pb.encode(c[1], c[3])
  if got ~= want then error("case " .. i .. ": " .. hex(got) .. " vs " .. hex(want)) end
end
assert(hex(pb.encode("kt.Defaults2", {n = 1})) == "0801")
)lua"),
              "");
}

// Offsets count from 1 over the whole input, not from the start of the nested message. In 2a00
// 2a0108 the first item is empty, the second one's tag is byte 3, its length byte 4 and its 08
// byte 5, so the missing value is reported at offset 6 under items[2]. A wrong wire type is
// reported just after the tag, which is offset 2 for a one-byte tag and 3 for a two-byte one such
// as 9d 01.
TEST_F(PbErrors, DecodeNamesWhereTheBytesWentWrong) {
    // Rows on unknown fields start with 08 01, a valid uid, because without a field read first
    // such bytes would decode to an empty message. There c1 0c is field 200 with wire type 1,
    // which needs eight bytes and finds one. In 535c the end tag is 5c, field 11, so it does not
    // close group 10. The nested input is built from the inside out, each round adding the tag 0a
    // and a length. That length needs a real varint, since after 64 rounds of two bytes the body
    // reaches 128 bytes.
    EXPECT_EQ(Run(R"lua(
local cases = {
  {"kt.Player", "08", "kt.Player: invalid varint value at offset 2"},
  {"kt.Player", "120561", "kt.Player: unfinished bytes (len 5 at offset 3)"},
  {"kt.Player", "12ff", "kt.Player: invalid bytes length: 0 (at offset 2)"},
  {"kt.Player", "0f", "kt.Player: type mismatch for field 'uid' at offset 2, varint expected for type uint64, got <unknown>"},
  {"kt.Player", "2a0108", "kt.Player.items[1]: invalid varint value at offset 4"},
  {"kt.Player", "2a00 2a0108", "kt.Player.items[2]: invalid varint value at offset 6"},
  {"kt.Player", "08ffffffffffffffffffff01", "kt.Player: invalid varint value at offset 2"},
  {"kt.Player", "9901 0102", "kt.Player: invalid fixed64 value at offset 3"},
  {"kt.Player", "3a04 0801 1201", "kt.Player.by_id: unfinished bytes (len 1 at offset 7)"},
  {"kt.Scalars", "535c", "kt.Scalars.legacy: group without its end tag at offset 3"},
  {"kt.Scalars", "530801", "kt.Scalars.legacy: group without its end tag at offset 4"},
  {"kt.Scalars", "54", "kt.Scalars: type mismatch for field 'legacy' at offset 2, gstart expected for type group, got gend"},
  {"kt.Repeats2", "3203 000000", "kt.Repeats2.fx[1]: invalid fixed32 value at offset 3"},
  -- a known field with a wire type its kind cannot have
  {"kt.Player", "0a00", "kt.Player: type mismatch for field 'uid' at offset 2, varint expected for type uint64, got bytes"},
  {"kt.Player", "1001", "kt.Player: type mismatch for field 'nick' at offset 2, bytes expected for type string, got varint"},
  {"kt.Player", "2d01000000", "kt.Player: type mismatch for repeated field 'items' at offset 2, bytes expected for type message, got 32bit"},
  {"kt.Player", "9d0101000000", "kt.Player: type mismatch for field 'stamp' at offset 3, 64bit expected for type fixed64, got 32bit"},
  {"kt.Player", "3202 0801", "kt.Player.attrs: type mismatch for field 'key' at offset 4, bytes expected for type string, got varint"},
  -- once a field was read, bytes that are no tag or no whole unknown field raise too
  {"kt.Player", "0801 ff", "kt.Player: invalid varint value at offset 3"},
  {"kt.Player", "0801 c10c01", "kt.Player: invalid fixed64 value at offset 5"},
  {"kt.Player", "0801 0f", "kt.Player: type mismatch for field 'uid' at offset 4, varint expected for type uint64, got <unknown>"},
  {"kt.Player", "0801 fe0c", "kt.Player: invalid wire type 6 at offset 3"},
}
for i, c in ipairs(cases) do
  local err = fails(pb.decode, c[1], unhex(c[2]))
  if err ~= c[3] then error("case " .. i .. ": " .. tostring(err)) end
end
-- 200 nested messages
local function varint(n)
  local s = ""
  while n >= 128 do s = s .. string.char(n % 128 + 128); n = math.floor(n / 128) end
  return s .. string.char(n)
end
local deep = ""
for _ = 1, 200 do deep = "\10" .. varint(#deep) .. deep end
assert(fails(pb.decode, "kt.Node", deep):find(": nesting deeper than 100 levels$"))
assert(fails(pb.decode, "kt.Nope", "") == "type 'kt.Nope' does not exists")
assert(fails(pb.decode, "kt.Node", "", 5) == "bad argument #3 to 'pb.decode' (table expected, got number)")
)lua"),
              "");
}

// Bytes in which not one field of the type can be read give its empty message, as the common
// module's own suite expects; unknown fields of every kind before them do not count as read.
TEST_F(PbErrors, BytesWithNoFieldOfTheTypeDecodeToTheEmptyMessage) {
    // The inputs cover the ways a first tag can fail: field number 0, a varint cut short, a
    // fixed64 without its bytes, wire type 6, a group left open with or without contents, and an
    // end tag with no group. In 7501010101 c10c a whole unknown fixed32, field 14, comes before
    // the broken one, and the result is still empty. Default values are off so that next(t) can
    // tell an empty message from a filled one. When pcall fails t is the error text, so ok has to
    // be tested before next is called.
    EXPECT_EQ(Run(R"lua(
pb.option("no_default_values")
for i, h in ipairs({"00", "ff", "c10c", "fe0c 01", "fb01", "fb01 1801", "7501010101 c10c", "54"}) do
  local ok, t = pcall(pb.decode, "kt.Node", unhex(h))
  if not ok or next(t) ~= nil then error("case " .. i .. ": " .. tostring(t)) end
end
pb.option("auto_default_values")
check(pb.decode("kt.Item", unhex("ff")), pb.decode("kt.Item", ""))  -- defaults as for empty bytes
)lua"),
              "");
}

// Every prefix and many single-byte corruptions of a real message: each decodes or raises an error
// naming the type; the fuzz target goes further.
TEST_F(PbErrors, TruncatedAndCorruptedBytesNeverCrash) {
    // The message mixes nested, repeated, map, packed and fixed-width fields so that cuts and
    // changed bytes land in many kinds of reader. pcall catches Lua errors alone, so a fault in
    // native code would still end the test process. The generator starts from a fixed seed, which
    // makes a failure repeat on the next run. The replacement byte is taken from the higher bits
    // of seed because the low bits of such a generator repeat quickly. A replacement may equal the
    // old byte or still decode, so errors are counted, and the final check makes sure that the
    // loop reached the failing paths often enough to mean something.
    EXPECT_EQ(Run(R"lua(
local bytes = pb.encode("kt.Player", {uid = 99, nick = "nick", pos = {x = 1, y = -1},
  items = {{id = 1, name = "a", tags = {"x", "y"}}, {id = 2, color = "GREEN"}}, attrs = {k = 1},
  by_id = {[3] = {name = "z"}}, email = "e", packed_nums = {1, 300, -5}, ratio = 0.5, stamp = 7})
local errors = 0
local function try(b)
  local ok, err = pcall(pb.decode, "kt.Player", b)
  if not ok then
    if type(err) ~= "string" or not err:find("^kt%.Player") then error("unexpected error: " .. tostring(err)) end
    errors = errors + 1
  end
end
for n = 0, #bytes - 1 do try(bytes:sub(1, n)) end
local seed = 12345
for _ = 1, 3000 do
  seed = (seed * 1103515245 + 12345) % 2147483648
  local at = seed % #bytes + 1
  local byte = math.floor(seed / 65536) % 256
  try(bytes:sub(1, at - 1) .. string.char(byte) .. bytes:sub(at + 1))
end
assert(errors > 100, errors)
)lua"),
              "");
}

}  // namespace
}  // namespace PbTest
