#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace PbTest {

// The path of a descriptor set generated at build time ("all.pb", "common.pb", "game_only.pb").
std::string SetPath(const std::string& name);

// A plain LuaJIT state with the standard libraries, "pb" opened and all.pb loaded, plus a few Lua
// helpers: same(a, b), check(a, b) (deep equality), hex(s), unhex(h), fails(f, ...) -> message.
class LuaPbTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; "" when it succeeded, else the Lua error message.
    std::string Run(const std::string& code);
    // Runs a chunk that returns one string, and returns it (failing the test on an error).
    std::string RunForString(const std::string& code);
    void SetString(const char* global, const std::string& bytes);

    lua_State* L = nullptr;
};

}  // namespace PbTest
