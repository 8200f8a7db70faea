// The wire-level submodules (pb.slice, pb.buffer, pb.conv, pb.io), hex helpers, pb.typefmt and the
// flattened pb.pack / pb.unpack.
#include <unistd.h>

#include <filesystem>

#include "pb_fixture.hpp"

namespace PbTest {
namespace {

using PbLowLevel = LuaPbTest;

// The comparison is by identity: require and the field of pb must give the same table, so a change
// made through one is seen through the other.
TEST_F(PbLowLevel, SubmodulesAreRequirable) {
    EXPECT_EQ(Run(R"lua(
for _, name in ipairs({"slice", "buffer", "conv", "io"}) do
  assert(require("pb." .. name) == pb[name], name)
end
)lua"),
              "");
}

// Signed formats differ in how a negative number is written: "i" extends -2 to 64 bits and takes
// ten bytes, while "j" zigzags -3 to 5 and takes one. Parentheses put the length of what they
// enclose before it, so (v(v)) with 1 and 2 gives 03 01 01 02, the inner length counting toward
// the outer one.
TEST_F(PbLowLevel, BufferPacksEveryFormat) {
    // "#" frames bytes already written: after 08 01 02, a count of 1 keeps the first byte in front
    // and inserts length 2 before the rest, giving 08 02 01 02. A count beyond what was written
    // fails, as in the last error row. Methods that change the buffer return it, so calls can be
    // chained. Positions given to result and tohex start at 1, and a negative one counts from the
    // end.
    EXPECT_EQ(Run(R"lua(
local buffer = require "pb.buffer"
local cases = {
  -- format, values, hex
  {"v", {300}, "ac02"},
  {"v", {-1}, "ffffffffffffffffff01"},
  {"i", {-2}, "feffffffffffffffff01"},
  {"u", {4294967295}, "ffffffff0f"},
  {"j", {-3}, "05"},
  {"J", {"#-9223372036854775808"}, "ffffffffffffffffff01"},
  {"I", {"#0x7fffffffffffffff"}, "ffffffffffffffff7f"},
  {"U", {"18446744073709551615"}, "ffffffffffffffffff01"},
  {"b", {true}, "01"}, {"b", {false}, "00"},
  {"d", {1}, "01000000"}, {"x", {4294967295}, "ffffffff"}, {"y", {-1}, "ffffffff"},
  {"q", {-2}, "feffffffffffffff"}, {"X", {"#18446744073709551615"}, "ffffffffffffffff"}, {"Y", {-1}, "ffffffffffffffff"},
  {"f", {1.5}, "0000c03f"}, {"F", {-2}, "00000000000000c0"},
  {"s", {"abc"}, "03616263"}, {"c", {"abc"}, "616263"},
  {"v(vs)v", {1, 2, "x", 3}, "01 03 02 0178 03"},
  {"(v(v))", {1, 2}, "03 01 01 02"},
  {"vvv#", {8, 1, 2, 1}, "08 02 01 02"},  -- "#" takes the count of bytes before the length
  {"i", {4294967295}, "ffffffffffffffffff01"},  -- the 32-bit formats keep the low 32 bits
  {"j", {4294967295}, "01"},
  {"t", {"ab"}, "026162"},
}
for i, c in ipairs(cases) do
  local b = buffer.new()
  assert(b:pack(c[1], unpack(c[2])) == b)
  if hex(b:result()) ~= c[3]:gsub(" ", "") then error("case " .. i .. " (" .. c[1] .. "): " .. hex(b:result())) end
end
local b = buffer.new("ab", "cd")
assert(#b == 4 and b:result() == "abcd" and b:result(2, 3) == "bc" and b:result(-1) == "d")
assert(b:tohex() == "61 62 63 64" and b:tohex(2, 2) == "62")
assert(tostring(b):find("^pb.Buffer: "))
assert(b:reset("x") == b and b:result() == "x")
b:reset()
assert(#b == 0)
-- the module's own pack returns the bytes; the module is a constructor too
assert(buffer.pack("v(v)", 1, 2) == "\1\1\2" and buffer("a", "b"):result() == "ab")
local errors = {
  {"z", {1}, "pb.buffer.pack: invalid formater: 'z'"},
  {"(v", {1}, "pb.buffer.pack: unmatch '(' in format"},
  {"v)", {1}, "pb.buffer.pack: unexpected ')' in format"},
  {"v", {}, "pb.buffer.pack: number/string expected, got no value"},
  {"v", {"x1"}, "pb.buffer.pack: integer format error: 'x1'"},
  {"v", {2^70}, "pb.buffer.pack: number has no integer representation"},
  {"i", {"x1"}, "pb.buffer.pack: number/'#number' expected for type 'int32', got string"},
  {"f", {{}}, "pb.buffer.pack: number expected for type 'float', got table"},
  {"s", {1}, "pb.buffer.pack: string expected for type 'bytes', got number"},
  {"v#", {1, 2}, "pb.buffer.pack: encode bytes failed"},
}
for i, c in ipairs(errors) do
  local err = fails(b.pack, buffer.new(), c[1], unpack(c[2]))
  if err ~= c[3] then error("error " .. i .. ": " .. err) end
end
)lua"),
              "");
}

// Values of 64 bits are compared as "#" strings where a Lua number could not hold them exactly. A
// format letter must match the one used for packing: -2 written with "q" comes back as 2^64 - 2
// because reading treats those bits as unsigned.
TEST_F(PbLowLevel, SliceUnpacksWhatBufferPacks) {
    // In "@v@*v+c@" the cursor reports 1, reads 1 and reports 2, jumps back to 1 and reads 1
    // again, skips 2 bytes to position 4, takes 2 bytes and ends at 6. The byte \172 has its high
    // bit set and promises a further byte, which makes it an error and not an end. Entering at
    // position 2 consumes the length there, so the inner view holds the two bytes 2 and 3 while
    // the outer one is already set to resume at 5. Decoding from a slice begins at its cursor, and
    // encoding into a buffer appends to its contents.
    EXPECT_EQ(Run(R"lua(
local slice, buffer = require "pb.slice", require "pb.buffer"
pb.option("int64_as_string")
local b = buffer.new():pack("vijuJIUbdxyqXYfFs", 300, -2, -3, 4294967295, "#-5", "#-9223372036854775808",
  "#18446744073709551615", true, 7, 4294967295, -1, -2, "#18446744073709551615", -1, 1.5, -2.25, "str")
local s = slice.new(b:result())
-- the raw 64-bit "q" reads the unsigned bits, as "v" does
check({s:unpack("vijuJIUbdxyqXYfFs")}, {300, -2, -3, 4294967295, -5, "#-9223372036854775808",
  "#18446744073709551615", true, 7, 4294967295, -1, "#18446744073709551614", "#18446744073709551615", -1, 1.5,
  -2.25, "str"})
assert(#s == 0)
-- cursor formats: @ position, * absolute, + relative; c takes a count
s = slice.new("\1\2\3\4\5")
check({s:unpack("@v@*v+c@", 1, 2, 2)}, {1, 1, 2, 1, "\4\5", 6})
-- at the end of the view a value reads as nil; a value cut short is an error
s = slice.new("\1")
check({s:unpack("vv")}, {1, nil})
assert(#s == 0)
s = slice.new("\1\172")
assert(fails(s.unpack, s, "vv") == "pb.slice.unpack: invalid varint value at offset 2")
assert(fails(slice.unpack, "\1\2\3", "c", 4) == "pb.slice.unpack: invalid sub string at offset 1")
check({slice.unpack("\1\2", "vv")}, {1, 2})  -- the module's unpack takes bytes too
-- nested views: enter a length-delimited value, read it, leave
s = slice.new(buffer.new():pack("v(vv)v", 1, 2, 3, 4):result())
assert(s:unpack("v") == 1)
assert(s:enter() == s and s:level() == 2 and #s == 2)
check({s:level(1)}, {5, 1, 5})  -- the outer view continues after the value
check({s:unpack("vv")}, {2, 3})
check({s:leave()}, {s, 1})
assert(s:unpack("v") == 4)
s:enter(2, 3)
assert(s:result() == "\2\2" and s:unpack("v") == 2)
s:leave()
assert(slice.new("abcdef", 2, 4):result() == "bcd")
assert(s:reset("xy"):result() == "xy" and s:level() == 1)
assert(tostring(s):find("^pb.Slice: "))
assert(fails(s.unpack, s, "z") == "pb.slice.unpack: invalid formater: 'z'")
assert(fails(slice.new("\5").enter, slice.new("\5")) == "pb.slice.enter: bytes wireformat expected at offset 1")
s = slice("\1\0")  -- the module is a constructor too
s:enter()
assert(fails(s.leave, s, 3) == "pb.slice.leave: level (3) exceed max level 2")
check({s:leave(2)}, {s, 1})
-- pb.decode and pb.encode take slices and buffers
local player = pb.encode("kt.Player", {nick = "n"})
s = slice.new("\1" .. player)
s:unpack("c", 1)
assert(pb.decode("kt.Player", s).nick == "n")
local out = buffer.new("\0")
assert(pb.encode("kt.Player", {nick = "m"}, out) == out and out:result() == "\0\18\1m")
assert(pb.decode("kt.Player", buffer.new(player)).nick == "n")
)lua"),
              "");
}

// Zigzag coding maps 0, -1, 1, -2 to 0, 1, 2, 3, so that small negative numbers stay short. The
// float conversions carry over the bit pattern and not the value: 1065353216 is 0x3f800000, the
// single-precision form of 1.
TEST_F(PbLowLevel, ConvConvertsWireIntegersAndFloats) {
    // The input 0x12300000123 loses its upper digits and becomes 0x123. Results too large for an
    // exact Lua number come back as "#" strings even before an option is set, and int64_as_string
    // then changes encode_int32(-1) from -1 to its unsigned 64-bit text. The hex round trip would
    // show a lost low digit if the value passed through a double.
    EXPECT_EQ(Run(R"lua(
local conv = require "pb.conv"
local cases = {
  -- the 32-bit conversions keep the low 32 bits; encode_int32 gives what an int32 puts on the wire
  {conv.encode_int32, -1, -1}, {conv.encode_int32, 4294967295, -1}, {conv.encode_int32, 0x12300000123, 0x123},
  {conv.decode_int32, 4294967295, -1}, {conv.encode_sint32, "---1", 1},
  {conv.encode_uint32, 4294967296 + 5, 5}, {conv.decode_uint32, 7, 7},
  {conv.encode_sint32, -1, 1}, {conv.decode_sint32, 3, -2},
  {conv.encode_sint64, "#-9223372036854775808", "#18446744073709551615"},
  {conv.decode_sint64, "#18446744073709551615", "#-9223372036854775808"},
  {conv.encode_sint64, -2, 3}, {conv.decode_sint64, 4, 2},
  {conv.encode_float, 1, 1065353216}, {conv.decode_float, 1065353216, 1},
  {conv.encode_double, 1, "#4607182418800017408"}, {conv.decode_double, "#4607182418800017408", 1},
}
for i, c in ipairs(cases) do
  local got = c[1](c[2])
  if got ~= c[3] then error("case " .. i .. ": " .. tostring(got)) end
end
pb.option("int64_as_string")
assert(conv.encode_int32(-1) == "#18446744073709551615")
pb.option("int64_as_hexstring")
assert(conv.decode_sint64(conv.encode_sint64("#0x1234567890ABCDEF")) == "#0x1234567890ABCDEF")
assert(fails(conv.encode_sint64, true) == "pb.conv: number/string expected, got boolean")
assert(fails(conv.encode_sint64, "@x") == "pb.conv: integer format error: '@x'")
)lua"),
              "");
}

// pb.typefmt works in both directions, from type name to format letter and back, and gives "!" for
// a name it does not know. That lets the type returned by pb.field be fed straight into
// slice.unpack. A sint32 has wire type 0, so its tag is exactly number * 8.
TEST_F(PbLowLevel, HexTypefmtPackAndUnpack) {
    // pb.pack takes its values by position, so the nil for count holds a place, and it comes back
    // from unpack as 0. Fields asked for by name or number are returned in the order of the
    // request, with nil for an unknown one. The hook set at the end raises an error if called, so
    // a successful pack proves that it was passed over although encode hooks are enabled.
    EXPECT_EQ(Run(R"lua(
assert(pb.tohex("\0\1\171") == "00 01 AB" and pb.tohex("") == "")
assert(pb.fromhex("00 01 ab\nAB") == "\0\1\171\171")
assert(fails(pb.fromhex, "0g") == "pb.fromhex: invalid hex digit 'g'")
assert(fails(pb.fromhex, "0") == "pb.fromhex: odd number of hex digits")
local formats = {int32 = "i", uint32 = "u", sint32 = "j", fixed32 = "x", sfixed32 = "y", int64 = "I",
  uint64 = "U", sint64 = "J", fixed64 = "X", sfixed64 = "Y", float = "f", double = "F", bool = "b",
  string = "t", bytes = "s", [".kt.Item"] = "message", [".kt.Level"] = "v", varint = "v", ["32bit"] = "d",
  message = "!", [".kt.Nope"] = "!", whatever = "!"}
for name, f in pairs(formats) do assert(pb.typefmt(name) == f, name) end
assert(pb.typefmt("i") == "int32" and pb.typefmt("F") == "double" and pb.typefmt("S") == "message")
check({pb.typefmt("sint32")}, {"j", 17})  -- and the type's number in descriptor.proto
-- every field's pb.field type maps to a format slice.unpack reads it with
local slice = require "pb.slice"
local s = slice.new(pb.encode("kt.Scalars", {f_sint32 = -7}))
local _, number, kind = pb.field("kt.Scalars", "f_sint32")
assert(s:unpack("v") == number * 8 and s:unpack(pb.typefmt(kind)) == -7)

-- pack/unpack: the fields in number order
local bytes = pb.pack("kt.Item", 7, "sword", nil, "BLUE", {"a"})
assert(bytes == pb.encode("kt.Item", {id = 7, name = "sword", color = "BLUE", tags = {"a"}}))
check({pb.unpack(bytes, "kt.Item")}, {7, "sword", 0, "BLUE", {"a"}})
check({pb.unpack(bytes, "kt.Item", "color", 1, "nope")}, {"BLUE", 7, nil})
check({pb.unpack("kt.Item", bytes)}, {7, "sword", 0, "BLUE", {"a"}})  -- the type first, as the suite has it
-- absent message fields unpack as their type's empty message when defaults are filled in
local unpacked = {pb.unpack("kt.Player", "")}
check(unpacked[4], {x = 0, y = 0})
check(unpacked[5], pb.decode("kt.Item", ""))
pb.option("no_default_values")
check({n = 2, pb.unpack("kt.Player", "", "pos", "level")}, {n = 2})
-- into a buffer, and the type's own hooks do not run
local b = require("pb.buffer").new("\0")
pb.option("enable_enchooks")
pb.encode_hook("kt.Item", function() error("not called") end)
assert(pb.pack("kt.Item", b, 1) == b and b:result() == "\0\8\1")
)lua"),
              "");
}

// pb.unsafe reads only the strings its own pointers keep, never a raw address.
TEST_F(PbLowLevel, UnsafePointersAreStringsWithTheirSize) {
    // A pointer remembers the size of its string: the item takes 5 bytes, so a length of 6 is
    // refused, while 2 covers just 08 03 and decodes the id alone. An offset moves the start and
    // shortens the size by the same amount. io.stdout is a userdata too, yet is refused, so the
    // check is on the kind of userdata. The parentheses around touserdata drop its second result,
    // leaving 0 as the length argument.
    EXPECT_EQ(Run(R"lua(
local unsafe = require "pb.unsafe"
local bytes = pb.encode("kt.Item", {id = 3, name = "x"})
local p, n = unsafe.touserdata(bytes)
assert(type(p) == "userdata" and n == #bytes)
check(unsafe.decode("kt.Item", p, n), pb.decode("kt.Item", bytes))
check(unsafe.decode("kt.Item", p, 2).id, 3)  -- a length within the string
assert(unsafe.slice(p, n):result() == bytes)
check({unsafe.load(unsafe.touserdata(""))}, {true, 1})
local tail, rest = unsafe.touserdata(bytes, 2)
assert(rest == #bytes - 2 and unsafe.slice(tail, rest):result() == bytes:sub(3))
assert(fails(unsafe.decode, "kt.Item", p, n + 1):find("(length 6 beyond the 5 bytes of the pointer)", 1, true))
assert(fails(unsafe.slice, io.stdout, 1):find("userdata expected, got userdata", 1, true))
assert(fails(unsafe.slice, (unsafe.touserdata(io.stdout)), 0):find("userdata expected, got userdata", 1, true))
assert(fails(unsafe.load, true, 1):find("userdata expected, got boolean", 1, true))
assert(unsafe.use("global") and unsafe.use("local") and fails(unsafe.use, "shared"))
)lua"),
              "");
}

TEST_F(PbLowLevel, IoReadsAndDumpsBinaryFiles) {
    // The process id in the name keeps test processes running at the same time from writing to one
    // another's file.
    auto path =
        std::filesystem::temp_directory_path() / ("kestrune_pb_io_" + std::to_string(getpid()) + ".bin");
    SetString("path", path.string());
    // The local io hides Lua's own library for the rest of the script. The dumped strings are
    // joined, and the bytes 0 and 255 must survive, which a text-mode or zero-terminated write
    // could spoil. Failing to open a file gives nil and a message and raises no error, so callers
    // have to test the first result.
    EXPECT_EQ(Run(R"lua(
local io = require "pb.io"
assert(io.dump(path, "a\0", "b\255") == true)
assert(io.read(path) == "a\0b\255")
local ok, err = io.read(path .. ".missing")
assert(ok == nil and err == "cannot open '" .. path .. ".missing'")
ok, err = io.dump("/nonexistent/dir/x", "x")
assert(ok == nil and err == "cannot open '/nonexistent/dir/x' for writing")
)lua"),
              "");
    // EXPECT_EQ lets the test go on after a failure, so the file is removed then too. A file that
    // was not created does no harm, as remove then returns false.
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace PbTest
