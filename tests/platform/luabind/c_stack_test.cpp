#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/fatal_signal.hpp"
#include "lua_test_util.hpp"
#include "luabind/state.hpp"

namespace {

// Recursion through C functions ends in the Lua error "C stack overflow", which pcall catches, where
// it used to overflow the C stack and end the process with SIGSEGV. Afterwards the state works on.
TEST(LuaCStack, RecursionThroughCFunctionsRaisesALuaError) {
    const struct {
        const char* what;
        const char* code;
    } cases[] = {
        {"gsub",
         "local function f(s) return (string.gsub(s, '.', function(c) return f(c) end)) end\n"
         "return pcall(f, 'x')"},
        {"sort",
         "local function t() table.sort({2, 1}, function(a, b) t() return a < b end) end\n"
         "return pcall(t)"},
        {"coroutine.wrap", "local function g() return coroutine.wrap(g)() end\nreturn pcall(g)"},
        {"coroutine.resume",
         "local function r() local ok, e = coroutine.resume(coroutine.create(r)) error(e, 0) end\n"
         "return pcall(r)"},
    };
    LuaBind::LuaState state;
    for (const auto& c : cases) {
        const std::string result = LuaTest::Run(state, c.code);
        EXPECT_EQ(result.rfind("false,", 0), 0u) << c.what << ": " << result;
        EXPECT_NE(result.find("stack overflow"), std::string::npos) << c.what << ": " << result;
    }
    // load catches its reader's error: the recursion ends in a function, not a crash.
    EXPECT_EQ(LuaTest::Run(state, "local function l() return load(function() l() end) end\nreturn type(l())"),
              "function");
    // The guarded functions still do their work.
    EXPECT_EQ(LuaTest::Run(state, "return (string.gsub('abc', '%w', function(c) return c:upper() end))"),
              "ABC");
    EXPECT_EQ(LuaTest::Run(state, "local t = {3, 1, 2} table.sort(t) return t[1], t[3]"), "1,3");
    EXPECT_EQ(LuaTest::Run(
                  state,
                  "local f = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)\n"
                  "return f(1), f(5)"),
              "2,10");
    EXPECT_EQ(
        LuaTest::Run(state, "return coroutine.resume(coroutine.create(function(...) return ... end), 7, 8)"),
        "true,7,8");
    EXPECT_EQ(LuaTest::Run(state, "return load('return 4')()"), "4");
}

int Recurse(int depth);
int (*volatile recurse)(int) = Recurse;  // called through a pointer: no tail call, no warning
int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

// Beyond Lua, an overflow of the C stack ends the process with one line and exit code 1.
TEST(LuaCStackDeathTest, AnOverflowOfTheCStackEndsWithOneLine) {
    // Re-executing the test program, unless the run says otherwise: under an emulator without binfmt
    // the program cannot execute itself, and the cross build asks for "fast" (fork only).
    if (!std::getenv("GTEST_DEATH_TEST_STYLE")) GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Engine::InstallFatalSignalHandler();
            Recurse(0);
        },
        testing::ExitedWithCode(1), "kestrune: fatal: the C stack overflowed");
}

}  // namespace
