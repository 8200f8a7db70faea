// protoc as the independent reference: what we encode, `protoc --decode` reads as the expected text;
// what `protoc --encode` writes, we decode to the expected table.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pb_fixture.hpp"

namespace PbTest {
namespace {

// Runs protoc on the fixture folder with `args`, `input` on its standard input; returns its output.
std::string Protoc(const std::string& args, const std::string& input) {
    // The process id keeps test processes running side by side apart, and the counter keeps the
    // calls within one process apart.
    static int calls = 0;
    auto in = std::filesystem::temp_directory_path() /
              ("kestrune_pb_" + std::to_string(getpid()) + "_" + std::to_string(++calls) + ".bin");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(in, std::ios::binary) << input;
    // Error output is merged into the result, so a failed run shows protoc's own message. It also
    // means that anything protoc prints there becomes part of the text or bytes handed back.
    std::string command = std::string("'") + PB_PROTOC + "' -I '" + PB_FIXTURE_DIR + "' " + args + " < '" +
                          in.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    char chunk[4096];
    // Appends by count, not as a C string, because the output of --encode is binary and may
    // contain zeros.
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, n);
    // pclose waits for the command to end, so its input file is no longer in use when it is
    // removed.
    EXPECT_EQ(pclose(pipe), 0) << command << "\n" << output;
    std::filesystem::remove(in);
    return output;
}

using PbProtoc = LuaPbTest;

// The expected text is compared as a whole, so each map here holds a single entry and the order in
// which Lua walks a table cannot matter.
TEST_F(PbProtoc, Proto3MessageWeEncodeReadsBackInProtoc) {
    // Large 64-bit values are given as decimal strings because a Lua number is a double:
    // 9007199254740993 is 2^53 + 1 and would be rounded to 9007199254740992.
    std::string bytes = RunForString(R"lua(
return pb.encode("kt.Player", {uid = "18446744073709551615", nick = "Ann \"A\"", level = -7,
  pos = {x = 1, y = -2}, items = {{id = "9007199254740993", name = "sword", count = 3, color = "BLUE",
  tags = {"sharp", "old"}}, {id = -1}}, attrs = {hp = 100}, by_id = {[42] = {name = "shield"}},
  phone = "-9223372036854775808", score = 0, packed_nums = {1, -1, 300}, unpacked_nums = {7, 8},
  blob = "\0\1\255", online = true, ratio = 0.125, flags = {[true] = "on"}, delta = -3, speed = 1.5,
  stamp = "18446744073709551615"})
)lua");
    // score is printed although it is 0, because that field records presence. Lua's decimal
    // escapes turn into octal ones here, so \255 reads \377.
    EXPECT_EQ(Protoc("--decode=kt.Player game.proto", bytes), R"(uid: 18446744073709551615
nick: "Ann \"A\""
level: -7
pos {
  x: 1
  y: -2
}
items {
  id: 9007199254740993
  name: "sword"
  count: 3
  color: BLUE
  tags: "sharp"
  tags: "old"
}
items {
  id: -1
}
attrs {
  key: "hp"
  value: 100
}
by_id {
  key: 42
  value {
    name: "shield"
  }
}
phone: -9223372036854775808
score: 0
packed_nums: 1
packed_nums: -1
packed_nums: 300
unpacked_nums: 7
unpacked_nums: 8
blob: "\000\001\377"
online: true
ratio: 0.125
flags {
  key: true
  value: "on"
}
delta: -3
speed: 1.5
stamp: 18446744073709551615
)");
}

// Most integers sit at the limits of their type, where a wrong sign extension or a wrong width
// would show up as another number.
TEST_F(PbProtoc, Proto2ScalarsAndGroupWeEncodeReadBackInProtoc) {
    std::string bytes = RunForString(R"lua(
return pb.encode("kt.Scalars", {f_double = -2.5, f_float = 0.25, f_int64 = "-9223372036854775808",
  f_uint64 = 0, f_int32 = -2147483648, f_fixed64 = "18446744073709551615", f_fixed32 = 4294967295,
  f_bool = false, f_string = "", legacy = {a = 5, b = "g"}, f_bytes = "\255", f_uint32 = 4294967295,
  f_enum = "HIGH", f_sfixed32 = -2147483648, f_sfixed64 = "-9223372036854775808", f_sint32 = -2147483648,
  f_sint64 = "9223372036854775807"})
)lua");
    // Zero, false and the empty string are printed because proto2 keeps set and unset apart. The
    // group goes by legacy in the Lua table and by Legacy in protoc's text.
    EXPECT_EQ(Protoc("--decode=kt.Scalars kinds2.proto", bytes), R"(f_double: -2.5
f_float: 0.25
f_int64: -9223372036854775808
f_uint64: 0
f_int32: -2147483648
f_fixed64: 18446744073709551615
f_fixed32: 4294967295
f_bool: false
f_string: ""
Legacy {
  a: 5
  b: "g"
}
f_bytes: "\377"
f_uint32: 4294967295
f_enum: HIGH
f_sfixed32: -2147483648
f_sfixed64: -9223372036854775808
f_sint32: -2147483648
f_sint64: 9223372036854775807
)");
}

// Results are compared as tables, so maps may hold several entries here.
TEST_F(PbProtoc, BytesProtocEncodesDecodeToTheExpectedTables) {
    SetString("player", Protoc("--encode=kt.Player game.proto", R"(
uid: 12345 nick: "Bob" level: 3 pos { x: -4 y: 5 }
items { id: 9223372036854775807 name: "bow" count: 1 color: GREEN tags: "t" }
attrs { key: "hp" value: 7 } attrs { key: "mp" value: -8 }
by_id { key: -5 value { name: "axe" } }
email: "bob@example.com" packed_nums: [1, 2, 3] unpacked_nums: [4, 5]
blob: "\000\377" online: true ratio: -0.5 flags { key: false value: "off" } delta: -100 speed: 0.5
stamp: 18446744073709551615
)"));
    SetString("scalars", Protoc("--encode=kt.Scalars kinds2.proto", R"(
f_double: 1e100 f_float: -0.75 f_int64: -1 f_uint64: 9007199254740992 f_int32: -1 f_fixed64: 5
f_fixed32: 6 f_bool: true f_string: "s" Legacy { a: -1 } f_bytes: "b" f_uint32: 0 f_enum: LOW
f_sfixed32: -9 f_sfixed64: -10 f_sint32: -11 f_sint64: -12
)"));
    // The second point is empty and must still produce an element, which decodes to x = 0 and y =
    // 0.
    SetString("repeats", Protoc("--encode=kt.Repeats2 kinds2.proto", R"(
plain: [1, -2] packed64: [-3, 4] names: ["a", "b"] points { x: 1 } points { } levels: [MID, HIGH]
fx: [7] ds: [2.5] Entry { k: 3 } Entry { k: 4 }
)"));
    // With int64_as_string, small values such as 12345 stay numbers while 9007199254740992 becomes
    // a string with a leading #. The axe entry carries only a name on the wire, so its other
    // fields are filled with defaults. contact is not a field that was sent: decode adds it to
    // name the oneof member that was set.
    EXPECT_EQ(Run(R"lua(
pb.option("int64_as_string")
check(pb.decode("kt.Player", player), {uid = 12345, nick = "Bob", level = 3, pos = {x = -4, y = 5},
  items = {{id = "#9223372036854775807", name = "bow", count = 1, color = "GREEN", tags = {"t"}}},
  attrs = {hp = 7, mp = -8}, by_id = {[-5] = {id = 0, name = "axe", count = 0, color = "RED", tags = {}}},
  email = "bob@example.com", contact = "email", packed_nums = {1, 2, 3}, unpacked_nums = {4, 5},
  blob = "\0\255", online = true, ratio = -0.5, flags = {[false] = "off"}, delta = -100, speed = 0.5,
  stamp = "#18446744073709551615"})
check(pb.decode("kt.Scalars", scalars), {f_double = 1e100, f_float = -0.75, f_int64 = -1,
  f_uint64 = "#9007199254740992", f_int32 = -1, f_fixed64 = 5, f_fixed32 = 6, f_bool = true, f_string = "s",
  legacy = {a = -1}, f_bytes = "b", f_uint32 = 0, f_enum = "LOW", f_sfixed32 = -9, f_sfixed64 = -10,
  f_sint32 = -11, f_sint64 = -12})
check(pb.decode("kt.Repeats2", repeats), {plain = {1, -2}, packed64 = {-3, 4}, names = {"a", "b"},
  points = {{x = 1, y = 0}, {x = 0, y = 0}}, levels = {"MID", "HIGH"}, fx = {7}, ds = {2.5},
  entry = {{k = 3}, {k = 4}}})
)lua"),
              "");
}

// Extensions use their short names as Lua keys, while protoc prints the full name in brackets.
// MODE_ENABLED and MODE_ON share one number, so the name given to encode is not the one protoc
// prints.
TEST_F(PbProtoc, ExtensionsAliasesAndWrittenDefaultsAgreeWithProtoc) {
    std::string base = RunForString(R"lua(
return pb.encode("kt.compat.Base", {id = 1, mode = "MODE_ENABLED", note = "n", marks = {3, 4}, holder_ext = {v = 2}})
)lua");
    EXPECT_EQ(Protoc("--decode=kt.compat.Base compat2.proto", base), R"(id: 1
mode: MODE_ON
[kt.compat.note]: "n"
[kt.compat.marks]: 3
[kt.compat.marks]: 4
[kt.compat.Holder.holder_ext] {
  v: 2
}
)");
    // proto3 zeros written under encode_default_values, and an empty packed array, as on the wire
    std::string zeros = RunForString(R"lua(
pb.option("encode_default_values")
return pb.encode("kt.Player", {level = 0, nick = "", online = false, packed_nums = {}})
)lua");
    // --decode_raw needs no schema and lists what is really on the wire; reading the bytes as
    // kt.Player would hide zeros that have no presence. Field 2 is the empty nick and field 11 the
    // packed array with length 0.
    EXPECT_EQ(Protoc("--decode_raw", zeros), "2: \"\"\n3: 0\n11: \"\"\n14: 0\n");
    SetString("base", Protoc("--encode=kt.compat.Base compat2.proto", R"(
id: 2 mode: MODE_ON [kt.compat.note]: "m" [kt.compat.marks]: [5] [kt.compat.Holder.holder_ext] { v: 6 }
)"));
    // Reading protoc's MODE_ON gives MODE_ENABLED, the name our decode picks for that shared
    // number.
    EXPECT_EQ(Run(R"lua(
check(pb.decode("kt.compat.Base", base), {id = 2, mode = "MODE_ENABLED", note = "m", marks = {5}, holder_ext = {v = 6}})
)lua"),
              "");
}

}  // namespace
}  // namespace PbTest
