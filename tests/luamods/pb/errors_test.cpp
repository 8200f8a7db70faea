// Wrong table contents and malformed bytes: a Lua error naming the type and the field path, never a
// crash.
#include "pb_fixture.hpp"

namespace PbTest {
namespace {

using PbErrors = LuaPbTest;

// The whole message is compared, so the path format is part of the contract: list positions count
// from 1, string map keys appear quoted in brackets and number keys bare. Range checks cover text
// as well as numbers: "#0x80000000" is 2147483648, one above the largest int32. A missing required
// field is reported under its own path, although the table has no such entry.
TEST_F(PbErrors, EncodeNamesTheFieldPathOfAWrongValue) {
    // A double cannot tell 2^63 - 1 from 2^63, so the number 2^63 is accepted for int64 and
    // written as the largest value, eight ff bytes and 7f. The text "9223372036854775808" is exact
    // and therefore refused, as is the number 2^64 for int64. For uint64 the same rule lets 2^64
    // through as the largest value. The table that points at itself would recurse without end, so
    // it is the limit of 100 levels that stops it.
    EXPECT_EQ(Run(R"lua(
local cases = {
  {"kt.Player", {items = {{id = 1}, {id = 2}, {count = "x"}}}, "kt.Player.items[3].count: number expected, got string"},
  {"kt.Player", {level = 1.5}, "kt.Player.level: integer expected, got 1.5"},
  {"kt.Player", {level = 2147483648}, "kt.Player.level: value 2147483648 out of range for int32"},
  {"kt.Player", {nick = 5}, "kt.Player.nick: string expected, got number"},
  {"kt.Player", {pos = 5}, "kt.Player.pos: table expected, got number"},
  {"kt.Player", {items = "x"}, "kt.Player.items: table expected, got string"},
  {"kt.Player", {attrs = {hp = "x"}}, 'kt.Player.attrs["hp"]: number expected, got string'},
  {"kt.Player", {by_id = {[5] = {name = 1}}}, "kt.Player.by_id[5].name: string expected, got number"},
  {"kt.Player", {flags = {yes = "x"}}, 'kt.Player.flags["yes"]: boolean expected, got string'},
  {"kt.Player", {items = {{color = "PURPLE"}}}, "kt.Player.items[1].color: unknown value 'PURPLE' of enum kt.common.Color"},
  {"kt.Player", {uid = -1}, "kt.Player.uid: value -1 out of range for uint64"},
  {"kt.Player", {uid = "12x"}, "kt.Player.uid: integer text out of range for uint64: '12x'"},
  {"kt.Player", {online = "yes"}, "kt.Player.online: boolean expected, got string"},
  {"kt.Player", {ratio = "1"}, "kt.Player.ratio: number expected, got string"},
  {"kt.Player", {packed_nums = {1, 2, true}}, "kt.Player.packed_nums[3]: number expected, got boolean"},
  {"kt.Scalars", {f_int64 = "9223372036854775808"}, "kt.Scalars.f_int64: integer text out of range for int64: '9223372036854775808'"},
  {"kt.Scalars", {f_int64 = 2^64}, "kt.Scalars.f_int64: value 1.8446744073709552e+19 out of range for int64"},
  {"kt.Scalars", {f_uint64 = -1}, "kt.Scalars.f_uint64: value -1 out of range for uint64"},
  {"kt.Scalars", {f_int32 = "#0x80000000"}, "kt.Scalars.f_int32: value #0x80000000 out of range for int32"},
  {"kt.Scalars", {f_enum = "#x"}, "kt.Scalars.f_enum: number expected, got string"},
  {"kt.Scalars", {legacy = {a = "x"}}, "kt.Scalars.legacy.a: number expected, got string"},
  {"kt.Defaults2", {n = 1}, "kt.Defaults2.id: required field missing"},
  {"kt.Repeats2", {points = {{x = 1}, {x = {}}}}, "kt.Repeats2.points[2].x: number expected, got table"},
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
)lua"),
              "");
}

// The path shows how far decoding got. With "2a00 2a0108" the first item is complete and the
// second ends after its id tag, so the error names items[2].id. Where no known field applies, as
// with wire type 7, field number 0 or a stray end tag, the path stops at the message. A known
// field with the wrong wire type is an error and is not skipped as unknown.
TEST_F(PbErrors, DecodeNamesWhereTheBytesWentWrong) {
    // Group tags must pair up: 53 opens field 10, and 5c would close field 11, hence the
    // unexpected end-group tag. Tag fb01 is 251, a group start for field 31, which has no name to
    // add to the path. The nested message is built from the inside out, and each length needs a
    // real varint: after 64 rounds the text is 128 bytes long, so the next length takes two bytes.
    EXPECT_EQ(Run(R"lua(
local cases = {
  {"kt.Player", "08", "kt.Player.uid: truncated varint"},
  {"kt.Player", "120561", "kt.Player.nick: length runs past the end of the data"},
  {"kt.Player", "0f", "kt.Player: invalid wire type 7"},
  {"kt.Player", "00", "kt.Player: invalid field number 0"},
  {"kt.Player", "2a0108", "kt.Player.items[1].id: truncated varint"},
  {"kt.Player", "2a00 2a0108", "kt.Player.items[2].id: truncated varint"},
  {"kt.Player", "08ffffffffffffffffffff01", "kt.Player.uid: malformed varint (longer than 10 bytes)"},
  {"kt.Player", "9901 0102", "kt.Player.stamp: truncated fixed-width value"},
  {"kt.Player", "3a04 0801 1201", "kt.Player.by_id: length runs past the end of the data"},
  {"kt.Scalars", "535c", "kt.Scalars.legacy: unexpected end-group tag 11"},
  {"kt.Scalars", "530801", "kt.Scalars.legacy: group without its end tag"},
  {"kt.Scalars", "54", "kt.Scalars: unexpected end-group tag 10"},
  {"kt.Repeats2", "3203 000000", "kt.Repeats2.fx[1]: truncated fixed-width value"},
  {"kt.Node", "fb01", "kt.Node: group without its end tag"},
  -- a known field with a wire type its kind cannot have
  {"kt.Player", "0a00", "kt.Player.uid: wire type 2 (length-delimited) where uint64 expects 0 (varint)"},
  {"kt.Player", "1001", "kt.Player.nick: wire type 0 (varint) where string expects 2 (length-delimited)"},
  {"kt.Player", "2d01000000", "kt.Player.items: wire type 5 (fixed32) where message expects 2 (length-delimited)"},
  {"kt.Player", "9d0101000000", "kt.Player.stamp: wire type 5 (fixed32) where fixed64 expects 1 (fixed64)"},
  {"kt.Player", "3202 0801", "kt.Player.attrs.key: wire type 0 (varint) where string expects 2 (length-delimited)"},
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

// Every prefix and many single-byte corruptions of a real message: each decodes or raises an error
// naming the type; the fuzz target goes further.
TEST_F(PbErrors, TruncatedAndCorruptedBytesNeverCrash) {
    // The prefixes run from the empty string to one byte short of the full message. The 3000
    // corruptions replace one byte each and keep the length, and the fixed seed repeats the same
    // sequence on every run, so a failure can be reproduced. A replacement may still be valid
    // input, or even the same byte, so success is allowed. The final check for more than 100
    // errors guards against a decoder that accepts everything, which would otherwise pass. Errors
    // must be strings that begin with the type name, so an internal Lua error also fails the test.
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
