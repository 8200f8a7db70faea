#pragma once

#include <lua.hpp>

#include <exception>
#include <string>

namespace LuaBind {

// A call from Lua that does not fit the bound function: raised by the conversions and turned into a
// Lua error naming the function, the argument and the expected type by the function's thunk.
class BindError : public std::exception {
  public:
    enum class Kind { Type, Count, Destroyed, NoOverload };

    static BindError Type(int index, std::string expected) {
        return {Kind::Type, index, std::move(expected)};
    }
    static BindError Destroyed(int index, std::string typeName) {
        return {Kind::Destroyed, index, std::move(typeName)};
    }
    // None of an overloaded function's forms takes the arguments from stack index `first` on.
    static BindError NoOverload(int first) { return {Kind::NoOverload, first, {}}; }
    static BindError Count(int minimum, int maximum, int got) {
        BindError e{Kind::Count, 0, {}};
        e.minimum = minimum;
        e.maximum = maximum;
        e.got = got;
        return e;
    }

    const char* what() const noexcept override { return "bad call from Lua"; }

    Kind kind;
    int index;             // stack index of the argument
    std::string expected;  // expected type, or the destroyed object's type
    int minimum = 0, maximum = 0, got = 0;

  private:
    BindError(Kind k, int i, std::string e) : kind(k), index(i), expected(std::move(e)) {}
};

// The message for `e` raised in the function named by the thunk's first upvalue. `selfSlots` is 1 for
// methods, whose argument numbers do not count self.
std::string DescribeBindError(lua_State* L, const BindError& e, int selfSlots);
// The message for a host exception escaping the function named by the first upvalue.
std::string DescribeHostException(lua_State* L, const std::exception& e);
// How a Lua value shows in messages: its type, or its class for a bound object.
std::string DescribeValue(lua_State* L, int index);

}  // namespace LuaBind
