/*
 * Checks how C++ values cross into Lua and back through LuaBind::Push and Stack<T>::Check.
 * Supported values have to return unchanged, and the engine's value types appear in Lua as tables
 * with named fields. A value that would lose information or has the wrong type has to raise a
 * BindError instead of being rounded or cut. The last test covers references, which compare by the
 * Lua value they hold.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "base/value_types.hpp"
#include "lua_test_util.hpp"
#include "luabind/call.hpp"
#include "luabind/stack.hpp"
#include "luabind/state.hpp"

namespace {

using LuaBind::LuaState;
using LuaBind::Stack;

// Pushes `value`, converts it back and checks the stack is balanced.
template <typename T>
T RoundTrip(LuaState& state, const T& value) {
    // The depth is remembered so that the pushed value can be dropped after it has been read. The
    // result must own its data, since Lua may collect the value once it is off the stack.
    int top = state.GetTop();
    LuaBind::Push(state.L(), value);
    T back = Stack<T>::Check(state.L(), -1);
    state.SetTop(top);
    return back;
}

TEST(LuaBindConversions, ValuesRoundTripExactly) {
    LuaState state;
    EXPECT_EQ(RoundTrip(state, 0.1f), 0.1f);
    // The smallest positive float. A Lua number is a double and holds any finite float exactly, so
    // even this one must not become zero.
    EXPECT_EQ(RoundTrip(state, std::numeric_limits<float>::denorm_min()),
              std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(RoundTrip(state, 1e300), 1e300);
    // 2^53 is the end of the range in which a double holds every whole number exactly.
    EXPECT_EQ(RoundTrip(state, std::int64_t{1} << 53), std::int64_t{1} << 53);
    // The smallest int, written as a difference because 2147483648 on its own does not fit an int.
    EXPECT_EQ(RoundTrip(state, -2147483647 - 1), -2147483647 - 1);
    EXPECT_EQ(RoundTrip(state, std::uint8_t{255}), 255);
    EXPECT_EQ(RoundTrip(state, true), true);
    // The explicit length keeps all five bytes, including the zero in the middle and the one at
    // the end. Without it the string would stop after 'a'.
    const std::string bytes("a\0b\xff\0", 5);
    EXPECT_EQ(RoundTrip(state, bytes), bytes);
    EXPECT_EQ(RoundTrip(state, std::string()), "");

    const Engine::Vector2 v2(0.1f, -3.5f);
    const Engine::Vector3 v3(1.25f, -0.3f, 1e-7f);
    const Engine::Vector4 v4(1, 2, 3, 4.5f);
    const Engine::Quaternion q(0.1f, 0.2f, 0.3f, 0.9f);
    const Engine::Color c(0.2f, 0.4f, 0.6f, 0.8f);
    const Engine::Color32 c32(0, 128, 255, 7);
    const Engine::Rect r(1.5f, 2, 30, 40.25f);
    const Engine::RectOffset ro(1, -2, 3, 4);
    const Engine::Bounds b(Engine::Vector3(1, 2, 3), Engine::Vector3(4, 5, 6));
    EXPECT_EQ(RoundTrip(state, v2), v2);
    EXPECT_EQ(RoundTrip(state, v3), v3);
    EXPECT_EQ(RoundTrip(state, v4), v4);
    EXPECT_EQ(RoundTrip(state, q), q);
    EXPECT_EQ(RoundTrip(state, c), c);
    EXPECT_EQ(RoundTrip(state, c32), c32);
    EXPECT_EQ(RoundTrip(state, r), r);
    EXPECT_EQ(RoundTrip(state, ro), ro);
    EXPECT_EQ(RoundTrip(state, b), b);
    EXPECT_EQ(RoundTrip(state, std::vector<int>{3, 1, 2}), (std::vector<int>{3, 1, 2}));
    // The many conversions above must have left nothing behind on the stack.
    EXPECT_EQ(state.GetTop(), 0);
}

TEST(LuaBindConversions, ValueTypesAreTablesWithFieldsAndClasses) {
    LuaState state;
    lua_State* L = state.L();
    LuaBind::Push(L, Engine::Vector3(1, 2, 3));
    lua_setglobal(L, "v");
    EXPECT_EQ(LuaTest::Run(state, "return v.x, v.y, v.z"), "1,2,3");
    // tostring shows two decimals, and == compares the fields. The vector made from two numbers is
    // unequal because its z is not 3.
    EXPECT_EQ(
        LuaTest::Run(state,
                     "return tostring(v), v == Engine.Vector3.New(1, 2, 3), v == Engine.Vector3.New(1, 2)"),
        "(1.00, 2.00, 3.00),true,false");
    // A colour made from three numbers gets an alpha of 1.
    EXPECT_EQ(LuaTest::Run(state, "local c = Engine.Color.New(1, 0, 0) return c.a"), "1");
    EXPECT_EQ(
        LuaTest::Run(state,
                     "local b = Engine.Bounds.New(Engine.Vector3.New(1,1,1)) return b.extents.x, b.center.z"),
        "0,1");
    // Any table with the fields converts.
    lua_getglobal(L, "v");
    lua_pop(L, 1);
    // A plain table without the class's metatable, so the conversion can rely only on the fields x
    // and y.
    luaL_dostring(L, "return {x = 0.5, y = 4}");
    EXPECT_EQ(Stack<Engine::Vector2>::Check(L, -1), Engine::Vector2(0.5f, 4));
    lua_settop(L, 0);
}

TEST(LuaBindConversions, InexactOrWrongValuesAreRefused) {
    LuaState state;
    lua_State* L = state.L();
    struct Case {
        const char* lua;
        std::function<bool(lua_State*)> convert;
    };
    // Turns a conversion into a test that is true only when it throws a BindError of kind Type for
    // index -1, the slot given to Check. A conversion that succeeds gives false, and an exception
    // of another type passes through and fails the test.
    auto refuses = [](auto convert) {
        return [convert](lua_State* L) {
            try {
                convert(L);
                return false;
            } catch (const LuaBind::BindError& e) {
                return e.kind == LuaBind::BindError::Kind::Type && e.index == -1;
            }
        };
    };
    // Several values sit just outside a limit: 2^31 is one more than the largest int, 2^63 and
    // 2^64 are one more than the largest 64-bit integers, and 256 is one more than a byte holds.
    // 2^51 + 0.5 is still exact as a double, so its fraction really reaches the check. For a bad
    // field or element the error names the whole table's slot, hence -1 there as well.
    const Case cases[] = {
        {"return 1.5", refuses([](lua_State* L) { return Stack<int>::Check(L, -1); })},
        {"return 2^31", refuses([](lua_State* L) { return Stack<int>::Check(L, -1); })},
        {"return -1", refuses([](lua_State* L) { return Stack<unsigned>::Check(L, -1); })},
        {"return 0/0", refuses([](lua_State* L) { return Stack<std::int64_t>::Check(L, -1); })},
        {"return 2^63", refuses([](lua_State* L) { return Stack<std::int64_t>::Check(L, -1); })},
        {"return 2^64", refuses([](lua_State* L) { return Stack<std::uint64_t>::Check(L, -1); })},
        {"return 2^51 + 0.5", refuses([](lua_State* L) { return Stack<std::int64_t>::Check(L, -1); })},
        {"return 'one'", refuses([](lua_State* L) { return Stack<double>::Check(L, -1); })},
        {"return nil", refuses([](lua_State* L) { return Stack<bool>::Check(L, -1); })},
        {"return {}", refuses([](lua_State* L) { return Stack<std::string>::Check(L, -1); })},
        {"return {x = 1}", refuses([](lua_State* L) { return Stack<Engine::Vector2>::Check(L, -1); })},
        {"return {r = 256, g = 0, b = 0, a = 0}",
         refuses([](lua_State* L) { return Stack<Engine::Color32>::Check(L, -1); })},
        {"return {left = 0.5, right = 0, top = 0, bottom = 0}",
         refuses([](lua_State* L) { return Stack<Engine::RectOffset>::Check(L, -1); })},
        {"return {1, 'x'}", refuses([](lua_State* L) { return Stack<std::vector<int>>::Check(L, -1); })},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(luaL_dostring(L, c.lua), 0) << c.lua;
        EXPECT_TRUE(c.convert(L)) << c.lua;
        // Clears the value of this case so that the next one starts from an empty stack.
        lua_settop(L, 0);
    }
}

TEST(LuaBindConversions, ReferencesCompareByValueIdentity) {
    LuaState state;
    lua_State* L = state.L();
    luaL_dostring(L, "t = {} f = function() end return t, t, f, 'abc', 'abc'");
    // Slots 1 to 5 hold the table twice, the function and the string twice. The references keep
    // these values after the stack is cleared below.
    LuaBind::LuaRef t1(L, 1), t2(L, 2), f(L, 3), s1(L, 4), s2(L, 5);
    lua_settop(L, 0);
    EXPECT_EQ(t1, t2);
    // Equal references need equal hashes, or they could not serve as keys of an unordered
    // container.
    EXPECT_EQ(std::hash<LuaBind::LuaRef>()(t1), std::hash<LuaBind::LuaRef>()(t2));
    EXPECT_FALSE(t1 == f);
    // Lua keeps one copy of equal short strings, so two separate literals are the same value.
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(LuaBind::LuaRef(), LuaBind::LuaRef());
    EXPECT_FALSE(LuaBind::LuaTable(f));  // a function is not a table
    EXPECT_TRUE(LuaBind::LuaFunction(f));
}

}  // namespace
