/*
 * Builds the text of errors that a call from Lua ends in. The function's name comes from the
 * running C function's first upvalue and the offending values from its stack, so a message must be
 * built inside the failing call, before its arguments are popped. The caller's position is a
 * separate string, pushed on the stack.
 */
#include "luabind/bind_error.hpp"

#include <cmath>
#include <cstring>

#include "base/type_name.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/object_box.hpp"
#include "luabind/stack.hpp"
#include "luabind/thunks.hpp"

namespace LuaBind {

namespace {

std::string FunctionName(lua_State* L) {
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    return name ? name : "?";
}

// Whether the value at `index` is the class table of `function` ("Core.LocalStorage" of
// "Core.LocalStorage.SetInt"): what a call with ':' of a function that takes no self passes first.
bool IsClassTableOf(lua_State* L, int index, std::string_view function) {
    if (lua_type(L, index) != LUA_TTABLE) return false;
    const std::size_t lastDot = function.rfind('.');
    if (lastDot == std::string_view::npos) return false;
    std::string_view path = function.substr(0, lastDot);
    // Walks the path from the globals table, replacing the table on the top with its field:
    // "Core", then "LocalStorage" within it. Raw access keeps metamethods from running while a
    // message is built.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    while (!path.empty() && lua_istable(L, -1)) {
        const std::size_t dot = path.find('.');
        const std::string_view part = path.substr(0, dot);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        // The last part ends the walk explicitly: npos + 1 wraps to 0 and would give the same path
        // again.
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    // A walk cut short leaves a value that is not a table, which cannot equal the table at
    // `index`. That index must count from the bottom, since a value was pushed above it.
    const bool same = lua_rawequal(L, -1, index);
    lua_pop(L, 1);
    return same;
}

constexpr const char* kDotHint = "; call it with '.'";
constexpr const char* kColonHint = "; call it with ':'";

}  // namespace

std::string DescribeValue(lua_State* L, int index) {
    if (Box* box = ToBox(L, index)) {
        return box->Destroyed() ? box->type->name + " (destroyed)" : box->type->name;
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        lua_Number n = lua_tonumber(L, index);
        char buffer[64];
        // Seventeen digits tell any two different doubles apart, so 0.1 shows as
        // 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, "number %.17g", n);
        return buffer;
    }
    return luaL_typename(L, index);
}

std::string DescribeBindError(lua_State* L, const BindError& e, int selfSlots) {
    std::string function = FunctionName(L);
    // A function without self called with ':' gets its class table first.
    const bool classFirst = selfSlots == 0 && IsClassTableOf(L, 1, function);
    switch (e.kind) {
        case BindError::Kind::Count: {
            std::string expected = e.minimum == e.maximum
                                       ? std::to_string(e.minimum)
                                       : std::to_string(e.minimum) + " to " + std::to_string(e.maximum);
            return "wrong number of arguments to '" + function + "' (" + expected + " expected, got " +
                   std::to_string(e.got) + (classFirst ? kDotHint : "") + ")";
        }
        case BindError::Kind::Destroyed:
            return "'" + function + "': the object of type '" + e.expected +
                   "' has been destroyed but you are still trying to access it";
        case BindError::Kind::NoOverload: {
            std::string args;
            for (int i = e.index; i <= lua_gettop(L); ++i)
                args += (i > e.index ? ", " : "") + DescribeValue(L, i);
            return "no form of '" + function + "' takes (" + args + ")" + (classFirst ? kDotHint : "");
        }
        case BindError::Kind::Type:
            break;
    }
    // A bad self of a setter is left to the next case. For "Core.Net.Remote.Name" the text names
    // property 'Name' of 'Core.Net.Remote'.
    if (IsSetter(L) && e.index > selfSlots) {
        const std::size_t dot = function.rfind('.');
        const std::string owner = dot == std::string::npos ? std::string("?") : function.substr(0, dot);
        const std::string property = dot == std::string::npos ? function : function.substr(dot + 1);
        return "bad value for property '" + property + "' of '" + owner + "' (" + e.expected +
               " expected, got " + DescribeValue(L, e.index) + ")";
    }
    if (e.index <= selfSlots) {
        return "bad self to '" + function + "' (" + e.expected + " expected, got " +
               DescribeValue(L, e.index) + kColonHint + ")";
    }
    // Stack index 2 of a method is argument #1, as self takes slot 1. The dot hint goes only with
    // the first argument, the slot the class table landed in.
    return "bad argument #" + std::to_string(e.index - selfSlots) + " to '" + function + "' (" + e.expected +
           " expected, got " + DescribeValue(L, e.index) + (classFirst && e.index == 1 ? kDotHint : "") + ")";
}

std::string DescribeHostException(lua_State* L, const std::exception& e) {
    return FunctionName(L) + ": " + Engine::ExceptionTypeName(e) + ": " + e.what();
}

void PushCallerPosition(lua_State* L) {
    lua_Debug ar;
    int level = 1;
    // A getter or setter runs under the class's __index / __newindex function, a fast method's checked
    // function under its wrapper: report the script that called them.
    while (lua_getstack(L, level, &ar) && lua_getinfo(L, "S", &ar) &&
           std::strcmp(ar.source, kClassTablesChunk) == 0) {
        ++level;
    }
    // A tail call (`return obj:Method()`) leaves no line of its own: the nearest script line above it
    // is where to look.
    for (int up = level; up < level + 4 && lua_getstack(L, up, &ar); ++up) {
        // currentline is -1 where no line is known, as in C functions. If none of the four levels
        // qualifies, `level` stays as it was.
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0 &&
            std::strcmp(ar.source, kClassTablesChunk) != 0) {
            level = up;
            break;
        }
    }
    luaL_where(L, level);
}

// A number is accepted too, and lua_tolstring turns it into a string in its stack slot. The view
// points into Lua's own memory, so it holds only while that string stays reachable.
std::string_view CheckStringView(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) throw BindError::Type(index, "string");
    std::size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return {s, len};
}

}  // namespace LuaBind
