#include "luastack/stack_check.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lua_test_util.hpp"
#include "luabind/state.hpp"

namespace {

int ReturnsTwoPushesOne(lua_State* L) {
    lua_settop(L, 0);
    lua_pushinteger(L, 1);
    return 2;
}

int ReturnsOne(lua_State* L) {
    lua_pushinteger(L, 7);
    return 1;
}

void LeavesTwo(lua_State* L) {
    LuaStack::Balance balance(L, 1, "LeavesTwo");
    lua_pushnil(L);
    lua_pushnil(L);
}

#ifndef NDEBUG
// In debug builds a C function that claims results it did not push is a Lua error naming it, and a
// helper that leaves the wrong number of values ends the process naming it.
TEST(LuaStackCheck, ImbalancesFailLoudlyInDebugBuilds) {
    LuaBind::LuaState state;
    lua_pushcfunction(state.L(), LuaStack::Checked<ReturnsTwoPushesOne>);
    lua_setglobal(state.L(), "bad");
    lua_pushcfunction(state.L(), LuaStack::Checked<ReturnsOne>);
    lua_setglobal(state.L(), "good");
    const std::string bad = LuaTest::Run(state, "return pcall(bad, 1, 2)");
    EXPECT_NE(bad.find("stack imbalance in the C function"), std::string::npos) << bad;
    EXPECT_NE(bad.find("ReturnsTwoPushesOne"), std::string::npos) << bad;
    EXPECT_EQ(LuaTest::Run(state, "return good()"), "7");

    // Re-executing the test program, unless the run says otherwise: under an emulator without binfmt
    // the program cannot execute itself, and the cross build asks for "fast" (fork only).
    if (!std::getenv("GTEST_DEATH_TEST_STYLE")) GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(LeavesTwo(state.L()),
                 "stack imbalance in LeavesTwo: the Lua stack has 2 values, 1 expected");
}
#endif

}  // namespace
