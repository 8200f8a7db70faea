// Encode -> decode round trips over every field kind, the wire forms decode accepts, and merging.
#include "pb_fixture.hpp"

namespace PbTest {
namespace {

using PbRoundTrip = LuaPbTest;

// Each case must equal its own decoded form, which limits what a new case may hold. Plain proto3
// fields can't be zero, since zeros are not written; a oneof member needs its contact entry, which
// decode adds; float fields need values that are exact in binary, such as 1.5 or 0.25. Defaults
// are off, or absent fields would come back filled in.
TEST_F(PbRoundTrip, EveryFieldKindSurvivesEncodeAndDecode) {
    EXPECT_EQ(Run(R"lua(
pb.option("no_default_values")
pb.option("int64_as_string")  -- 64-bit values beyond 32 bits come back as exact "#" strings
local cases = {
  {"kt.Scalars", {f_double = 3.25, f_float = 1.5, f_int64 = "#-9007199254740993", f_uint64 = "#9007199254740993",
                  f_int32 = -2147483648, f_fixed64 = 1, f_fixed32 = 4294967295, f_bool = true,
                  f_string = "h\195\169llo\0x", f_bytes = "\0\1\2\255", f_uint32 = 4294967295, f_enum = "MID",
                  f_sfixed32 = -5, f_sfixed64 = -7, f_sint32 = -2147483648, f_sint64 = -1,
                  legacy = {a = 3, b = "g"}}},
  -- 64-bit extremes travel as strings, exactly
  {"kt.Scalars", {f_int64 = "#-9223372036854775808", f_uint64 = "#18446744073709551615",
                  f_fixed64 = "#18446744073709551615", f_sfixed64 = "#9223372036854775807",
                  f_sint64 = "#-9223372036854775808", f_int32 = 2147483647, f_sint32 = 2147483647}},
  -- proto2 zeros are present values and come back
  {"kt.Scalars", {f_int64 = 0, f_bool = false, f_string = "", f_double = 0, f_enum = "LOW"}},
  {"kt.Repeats2", {plain = {1, -1, 300}, packed64 = {-1, 0, "#9223372036854775807"}, names = {"a", "", "c"},
                   points = {{x = 1, y = 2}, {}, {x = -3}}, levels = {"LOW", "HIGH"}, fx = {0, 4294967295},
                   ds = {0.5, -1e300}, entry = {{k = 1}, {k = 2}}}},
  {"kt.Player", {uid = 1, nick = "n", level = -3, pos = {x = 1, y = 2},
                 items = {{id = 7, name = "sword", count = 2, color = "BLUE", tags = {"a", "b"}}},
                 attrs = {hp = 10, mp = -1}, by_id = {[7] = {id = 7, name = "x"}, [-2] = {}},
                 email = "a@b", contact = "email", score = 0, packed_nums = {1, 2, 3}, unpacked_nums = {4, 5},
                 blob = "\0\255", online = true, ratio = 0.25, flags = {[true] = "yes", [false] = "no"},
                 delta = -9, speed = 2.5, stamp = 1}},
  {"kt.Player", {phone = "#9223372036854775807", contact = "phone", by_id = {["#-9223372036854775808"] = {}}}},
  {"kt.Node", {v = 1, next = {v = 2, next = {v = 3}}}},
}
for i, c in ipairs(cases) do
  local back = pb.decode(c[1], pb.encode(c[1], c[2]))
  local ok, where = same(back, c[2])
  if not ok then error("case " .. i .. ": " .. where) end
end
)lua"),
              "");
}

// Only values outside 32 bits turn into strings: -5 and 4294967295 stay numbers in each mode,
// while -4294967296 becomes "#-4294967296" or "#-0x100000000". 2^60 is exact as a double, but
// 9007199254740993 is 2^53 + 1 and rounds to 9007199254740992 in number mode. Encoding that result
// would give other bytes, so the re-encoding check leaves that mode out.
TEST_F(PbRoundTrip, SixtyFourBitModesGiveNumbersOrHashStrings) {
    EXPECT_EQ(Run(R"lua(
local bytes = pb.encode("kt.Scalars", {f_int64 = 2^60, f_uint64 = "9007199254740993", f_sint64 = -5,
                                       f_sfixed64 = "#-4294967296", f_fixed64 = 4294967295})
local cases = {
  -- option, f_int64, f_uint64, f_sint64, f_sfixed64, f_fixed64
  {"int64_as_number", 2^60, 9007199254740992, -5, -4294967296, 4294967295},
  {"int64_as_string", "#1152921504606846976", "#9007199254740993", -5, "#-4294967296", 4294967295},
  {"int64_as_hexstring", "#0x1000000000000000", "#0x20000000000001", -5, "#-0x100000000", 4294967295},
}
for _, c in ipairs(cases) do
  pb.option(c[1])
  local t = pb.decode("kt.Scalars", bytes)
  check({t.f_int64, t.f_uint64, t.f_sint64, t.f_sfixed64, t.f_fixed64}, {c[2], c[3], c[4], c[5], c[6]})
  -- whatever the mode, what it gives encodes back (the rounded number only in number mode)
  if c[1] ~= "int64_as_number" then assert(pb.encode("kt.Scalars", t) == bytes, c[1]) end
end
)lua"),
              "");
}

// A zero is recognised after conversion, so uid = "0" is dropped like a numeric 0. score is
// declared optional, so its presence counts: 50 is the tag of field 10 as a varint, and 00 its
// value.
TEST_F(PbRoundTrip, Proto3ZeroValuesAreNotWrittenButOptionalZeroIs) {
    EXPECT_EQ(Run(R"lua(
assert(pb.encode("kt.Player", {level = 0, nick = "", online = false, ratio = 0, uid = "0"}) == "")
assert(hex(pb.encode("kt.Player", {score = 0})) == "5000")
)lua"),
              "");
}

// The declaration decides how a list is written, but the wire type of each tag decides how it is
// read. In 5801 5802 5a020304, field 11 comes as two single varints and then as a packed run of
// two bytes, and the elements are joined in wire order. In the last case the length 8 holds two
// fixed32 values of four bytes each.
TEST_F(PbRoundTrip, RepeatedScalarsDecodeFromPackedAndUnpackedForms) {
    EXPECT_EQ(Run(R"lua(
pb.option("no_default_values")
-- declared unpacked, written unpacked; declared packed, written packed
assert(hex(pb.encode("kt.Repeats2", {plain = {1, 2}})) == "08010802")
assert(hex(pb.encode("kt.Player", {packed_nums = {1, 2}})) == "5a020102")
check(pb.decode("kt.Repeats2", unhex("0a03010203")), {plain = {1, 2, 3}})
check(pb.decode("kt.Player", unhex("5801 5802 5a020304")), {packed_nums = {1, 2, 3, 4}})
check(pb.decode("kt.Repeats2", unhex("3208 00000000 ffffffff")), {fx = {0, 4294967295}})
)lua"),
              "");
}

// v is sent first as 5 and last as 7, so the result is 7 only if decode is back in step after
// skipping fields 15 and 20 to 23. Between them come a varint, a length-delimited value, a
// fixed32, a fixed64 and a group. The group bb01 holds another group of the same number, so
// skipping has to track nesting: stopping at the first bc01 would leave a stray end tag.
TEST_F(PbRoundTrip, UnknownFieldsOfEveryWireTypeAreSkipped) {
    EXPECT_EQ(Run(R"lua(
pb.option("no_default_values")
local bytes = unhex("1005" .. "789601" .. "a20102abcd" .. "ad0101020304" .. "b1010102030405060708"
                    .. "bb01 0801 bb01 bc01 bc01" .. "1007")
check(pb.decode("kt.Node", bytes), {v = 7})
)lua"),
              "");
}

// Bytes with two members of one oneof keep both, as the common module does; the oneof names the last.
TEST_F(PbRoundTrip, DecodingIntoATableMergesAndOneofNamesTheLastMember) {
    // Decoding into t returns t itself and adds to it: list elements are appended, and pos is
    // merged field by field, so x = 1 survives when only y arrives. The same holds within one
    // input: in 0a021001 0a00 1003 the second, empty next does not erase v = 1 from the first.
    // Joining two encodings therefore acts as a merge, which the last check uses to put two oneof
    // members into one message.
    EXPECT_EQ(Run(R"lua(
pb.option("no_default_values")
local t = {keep = true, items = {{name = "old"}}}
local same_t = pb.decode("kt.Player", pb.encode("kt.Player", {items = {{name = "new"}}, pos = {x = 1}}), t)
assert(same_t == t)
check(t, {keep = true, items = {{name = "old"}, {name = "new"}}, pos = {x = 1}})
pb.decode("kt.Player", pb.encode("kt.Player", {pos = {y = 2}}), t)
check(t, {keep = true, items = {{name = "old"}, {name = "new"}}, pos = {x = 1, y = 2}})
check(pb.decode("kt.Node", unhex("0a021001 0a00 1003")), {v = 3, next = {v = 1}})
local both = pb.encode("kt.Player", {email = "a@b"}) .. pb.encode("kt.Player", {phone = 5})
check(pb.decode("kt.Player", both), {email = "a@b", phone = 5, contact = "phone"})
)lua"),
              "");
}

}  // namespace
}  // namespace PbTest
