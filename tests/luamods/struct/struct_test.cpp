/*
 * Tests the struct library from Lua, as scripts would call it. Each case is a row with a Lua chunk
 * and the text it should give. Run executes the chunk and turns its results, or its error, into
 * one string, so successes and failures are checked the same way. Every test gets a new state from
 * SetUp, which also defines the hex helper that the packing cases rely on.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "struct/struct.hpp"

namespace {

class StructModule : public ::testing::Test {
  protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        // The opener's results are discarded, so the chunks depend on it setting the global
        // struct. The call is unprotected, so an error raised here would end the process.
        lua_pushcfunction(L, luaopen_struct);
        lua_call(L, 0, 0);
        // hex(s): the bytes of s in hex, for comparing packed strings.
        luaL_dostring(L,
                      "function hex(s) return (s:gsub('.', function(c) return string.format('%02x', "
                      "c:byte()) end)) end");
    }
    void TearDown() override { lua_close(L); }

    // The results of `code` joined by ",", or "error: <message>".
    std::string Run(const std::string& code) {
        // A chunk that fails to load is not called, and either failure leaves its message on top
        // of the stack. luaL_loadstring stops at a zero byte, so chunks write zeros as Lua
        // escapes.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            std::string message = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return message;
        }
        std::string out;
        // Counted before the loop, because each pass pushes values above the results.
        int n = lua_gettop(L);
        for (int i = 1; i <= n; ++i) {
            // Lua's own tostring is used because lua_tostring gives null for a boolean, and one
            // case returns true.
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            out += (i > 1 ? "," : "") + std::string(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        return out;
    }

    lua_State* L = nullptr;
};

TEST_F(StructModule, PacksAndUnpacksEveryOption) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // unpack adds the position after the last byte read, so three bytes give a final 4 and an
    // empty format gives just one result. Padding appears only with "!": in '!4 b i' three zero
    // bytes move the integer to offset 4, while '!2 b i' needs one. The size of '!4 b i h' is
    // therefore 1 + 3 + 4 + 2 = 10. c0 takes its length from the number before it.
    const Case cases[] = {
        {"return hex(struct.pack('<i', 1)), hex(struct.pack('>i', 1))", "01000000,00000001"},
        {"return hex(struct.pack('>bBhH', -1, 255, -2, 65535))",
         "ffff"
         "fffe"
         "ffff"},
        {"return hex(struct.pack('<i3I3', -2, 0x123456))", "feffff563412"},
        {"return hex(struct.pack('<lLT', -1, 1, 2))",
         "ffffffffffffffff"
         "0100000000000000"
         "0200000000000000"},
        {"return struct.unpack('<i3', '\\254\\255\\255')", "-2,4"},
        {"return struct.unpack('<I3', '\\254\\255\\255')", "16777214,4"},
        {"return struct.unpack('>i8', struct.pack('>i8', -9007199254740992))", "-9.007199254741e+15,9"},
        {"return struct.unpack('<f', struct.pack('<f', 0.5))", "0.5,5"},
        {"return struct.unpack('>d', struct.pack('>d', 0.1)) == 0.1", "true"},
        {"return hex(struct.pack('sx', 'ab'))",
         "616200"
         "00"},
        {"return struct.unpack('s', 'ab\\0cd\\0')", "ab,4"},
        {"return struct.unpack('s', 'ab\\0cd\\0', 4)", "cd,7"},
        {"return hex(struct.pack('c3', 'abcdef'))", "616263"},
        {"return hex(struct.pack('Bc0', 3, 'abc'))", "03616263"},
        {"return struct.unpack('Bc0', '\\3abcz')", "abc,5"},
        {"return hex((struct.unpack('c2 c1', 'a\\0b'))), select(2, struct.unpack('c2 c1', 'a\\0b'))",
         "6100,b,4"},
        {"return hex(struct.pack('!4 b i', 1, 2))",
         "01000000"
         "02000000"},
        {"return hex(struct.pack('!2 b i', 1, 2))",
         "0100"
         "02000000"},
        {"return hex(struct.pack('!b d', 1, 0))", "01000000000000000000000000000000"},
        {"return struct.unpack('!4 b i', struct.pack('!4 b i', 7, -9))", "7,-9,9"},
        {"return struct.size('!4 b i h'), struct.size('<i2 x c5'), struct.size('')", "10,8,0"},
        {"return select('#', struct.unpack('', 'abc'))", "1"},
        {"return struct.unpack('<H', struct.pack('<H', 65536 + 7))", "7,3"},  // wraps like a C cast
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), std::string(c.expected)) << c.code;
    }
}

// Run puts "error: " in front and Lua may add the chunk position, so the message is searched for
// inside the result. A call that wrongly succeeds gives an empty string and fails the check too.
TEST_F(StructModule, RefusesBadFormatsAndShortInput) {
    struct Case {
        const char* code;
        const char* message;
    };
    // A size of 3 is accepted without alignment, as in '<i3', but refused under '!8'. In the Bc0
    // row the length byte says 9 while two bytes follow, and the reported position 2 is where
    // those bytes start.
    const Case cases[] = {
        {"struct.pack('q', 1)", "invalid format option 'q'"},
        {"struct.size('i9')", "integral size 9 is out of limits [1,8]"},
        {"struct.size('i0')", "integral size 0 is out of limits [1,8]"},
        {"struct.size('!3 i')", "alignment 3 is not a power of 2"},
        {"struct.size('!8 i3')", "alignment 3 for option 'i' is not a power of 2"},
        {"struct.size('s')", "options 'c0' and 's' have no fixed size"},
        {"struct.size('c99999999999')", "count too large in format"},
        {"struct.unpack('<i', 'abc')", "data string too short for option 'i' at position 1"},
        {"struct.unpack('s', 'abc')", "unfinished string at position 1"},
        {"struct.unpack('c0', 'abc')", "format 'c0' needs a preceding length"},
        {"struct.unpack('Bc0', '\\9ab')", "data string too short for option 'c' at position 2"},
        {"struct.unpack('b', 'a', 3)", "bad argument #3 to 'unpack' (position out of range)"},
        {"struct.unpack('b', 'a', 0)", "bad argument #3 to 'unpack' (position out of range)"},
        {"struct.pack('i', 'x')", "bad argument #2 to 'pack' (number expected, got string)"},
        {"struct.pack('i')", "bad argument #2 to 'pack' (number expected, got no value)"},
        {"struct.pack('i', 1/0)", "bad argument #2 to 'pack' (number has no integer representation)"},
        {"struct.pack('c4', 'ab')", "bad argument #2 to 'pack' (string shorter than 4 bytes)"},
        {"struct.pack('s', 'a\\0b')", "bad argument #2 to 'pack' (string contains zeros)"},
        {"struct.pack({})", "bad argument #1 to 'pack' (string expected, got table)"},
    };
    for (const Case& c : cases) {
        std::string result = Run(c.code);
        EXPECT_NE(result.find(c.message), std::string::npos) << c.code << " -> " << result;
    }
}

}  // namespace
