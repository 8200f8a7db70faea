/*
 * Turns failed calls from Lua into the text a script sees. The two message builders for calls read
 * the function's name from upvalue 1 of the running C closure, so they must run inside that
 * function, while its arguments still sit on the stack. PushCallerPosition supplies the script
 * position to go with such text. CheckStringView sits on the other side: it is a conversion that
 * throws the BindError these messages describe.
 */
#include "luabind/bind_error.hpp"

#include <cmath>
#include <cstring>

#include "engine/type_name.hpp"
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
}  // namespace

std::string DescribeValue(lua_State* L, int index) {
    if (Box* box = ToBox(L, index)) {
        // The class name comes from the box's type record, so a destroyed object can still be
        // named without touching the object itself.
        return box->Destroyed() ? box->type->name + " (destroyed)" : box->type->name;
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        lua_Number n = lua_tonumber(L, index);
        char buffer[64];
        // Seventeen significant digits tell any two doubles apart: 0.1 shows as
        // 0.10000000000000001, so a value that is slightly off a whole number is visible as such.
        std::snprintf(buffer, sizeof buffer, "number %.17g", n);
        return buffer;
    }
    return luaL_typename(L, index);
}

std::string DescribeBindError(lua_State* L, const BindError& e, int selfSlots) {
    std::string function = FunctionName(L);
    switch (e.kind) {
        case BindError::Kind::Count: {
            // Equal bounds give one number, such as "2"; bounds 1 and 3 give "1 to 3".
            std::string expected = e.minimum == e.maximum
                                       ? std::to_string(e.minimum)
                                       : std::to_string(e.minimum) + " to " + std::to_string(e.maximum);
            return "wrong number of arguments to '" + function + "' (" + expected + " expected, got " +
                   std::to_string(e.got) + ")";
        }
        case BindError::Kind::Destroyed:
            return "'" + function + "': the object of type '" + e.expected +
                   "' has been destroyed but you are still trying to access it";
        case BindError::Kind::NoOverload: {
            std::string args;
            // Listing starts at e.index, so a form that begins at slot 2 leaves self out. With no
            // arguments the loop does not run and the text ends in "()".
            for (int i = e.index; i <= lua_gettop(L); ++i)
                args += (i > e.index ? ", " : "") + DescribeValue(L, i);
            return "no form of '" + function + "' takes (" + args + ")";
        }
        case BindError::Kind::Type:
            break;
    }
    // With selfSlots 1, slot 1 is self and slot 3 is reported as argument #2. With selfSlots 0,
    // slot numbers and argument numbers agree.
    if (e.index <= selfSlots) {
        return "bad self to '" + function + "' (" + e.expected + " expected, got " +
               DescribeValue(L, e.index) + "; call it with ':')";
    }
    return "bad argument #" + std::to_string(e.index - selfSlots) + " to '" + function + "' (" + e.expected +
           " expected, got " + DescribeValue(L, e.index) + ")";
}

std::string DescribeHostException(lua_State* L, const std::exception& e) {
    return FunctionName(L) + ": " + Engine::ExceptionTypeName(e) + ": " + e.what();
}

void PushCallerPosition(lua_State* L) {
    lua_Debug ar;
    // Level 0 is the running C function itself, so the search starts at its caller.
    int level = 1;
    // A getter or setter runs under the class's __index / __newindex function, a fast method's checked
    // function under its wrapper: report the script that called them.
    while (lua_getstack(L, level, &ar) && lua_getinfo(L, "S", &ar) &&
           std::strcmp(ar.source, kClassTablesChunk) == 0) {
        ++level;
    }
    luaL_where(L, level);
}

std::string_view CheckStringView(lua_State* L, int index) {
    int type = lua_type(L, index);
    // Numbers pass because Lua converts them to strings. lua_tolstring does that in place,
    // changing the stack slot, and the returned view points into Lua's string: it holds only while
    // that value stays reachable, normally on the stack.
    if (type != LUA_TSTRING && type != LUA_TNUMBER) throw BindError::Type(index, "string");
    std::size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return {s, len};
}

}  // namespace LuaBind
