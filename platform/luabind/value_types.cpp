/*
 * Converts the engine's small value structs to Lua tables and back. One compile-time list of field
 * names and member pointers per type drives pushing, checking, construction from Lua and the API
 * record, so these agree on names and order. Registration builds a class table and an instance
 * metatable for each type and stores the metatable's registry reference in the state's data. It
 * has to run before the first push in that state, because pushing looks the reference up. Failed
 * conversions travel as BindError, which the metamethods catch themselves.
 */
#include "luabind/value_types.hpp"
#include "luastack/stack_check.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

#include "base/value_kind.hpp"
#include "base/value_types.hpp"
#include "luabind/api_record.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/stack.hpp"
#include "luabind/state.hpp"

namespace LuaBind {

namespace {

using namespace Engine;

// Ties a Lua key to the struct member it stands for. M is the member's type and selects the
// conversion in ReadField.
template <typename C, typename M>
struct Field {
    const char* name;
    M C::*member;
};
template <typename C, typename M>
constexpr Field<C, M> F(const char* name, M C::*member) {
    return {name, member};
}

// The order of `fields` is also the argument order of New, so reordering them changes what scripts
// get. Default() serves New alone: a table being checked must hold every field.
template <typename C>
struct Shape;
template <>
struct Shape<Vector2> {
    static constexpr auto fields = std::make_tuple(F("x", &Vector2::x), F("y", &Vector2::y));
    static Vector2 Default() { return {}; }
};
template <>
struct Shape<Vector3> {
    static constexpr auto fields =
        std::make_tuple(F("x", &Vector3::x), F("y", &Vector3::y), F("z", &Vector3::z));
    static Vector3 Default() { return {}; }
};
template <>
struct Shape<Vector4> {
    static constexpr auto fields =
        std::make_tuple(F("x", &Vector4::x), F("y", &Vector4::y), F("z", &Vector4::z), F("w", &Vector4::w));
    static Vector4 Default() { return {}; }
};
template <>
struct Shape<Quaternion> {
    static constexpr auto fields = std::make_tuple(F("x", &Quaternion::x), F("y", &Quaternion::y),
                                                   F("z", &Quaternion::z), F("w", &Quaternion::w));
    // New() without arguments gives the identity rotation, and a component left out keeps its
    // identity value.
    static Quaternion Default() { return Quaternion::Identity(); }
};
template <>
struct Shape<Color> {
    static constexpr auto fields =
        std::make_tuple(F("r", &Color::r), F("g", &Color::g), F("b", &Color::b), F("a", &Color::a));
    // Alpha starts at 1, so New(1, 0, 0) gives {1, 0, 0, 1}.
    static Color Default() { return {0, 0, 0, 1}; }
};
template <>
struct Shape<Color32> {
    static constexpr auto fields =
        std::make_tuple(F("r", &Color32::r), F("g", &Color32::g), F("b", &Color32::b), F("a", &Color32::a));
    static Color32 Default() { return {0, 0, 0, 255}; }
};
template <>
struct Shape<Rect> {
    static constexpr auto fields = std::make_tuple(F("x", &Rect::x), F("y", &Rect::y),
                                                   F("width", &Rect::width), F("height", &Rect::height));
    static Rect Default() { return {}; }
};
template <>
struct Shape<RectOffset> {
    static constexpr auto fields =
        std::make_tuple(F("left", &RectOffset::left), F("right", &RectOffset::right),
                        F("top", &RectOffset::top), F("bottom", &RectOffset::bottom));
    static RectOffset Default() { return {}; }
};
template <>
struct Shape<Bounds> {
    static constexpr auto fields =
        std::make_tuple(F("center", &Bounds::center), F("extents", &Bounds::extents));
    static Bounds Default() { return {}; }
};

// Callers cut the first seven characters, "Engine.", with substr(7), so a name must keep that
// prefix. Being a plain function, it can also be stored as a pointer in the API record.
template <typename C>
std::string NameOf() {
    return Stack<C>::Name();
}

// One field's value from the Lua value at `index`; false when it does not convert exactly.
template <typename M>
bool ReadField(lua_State* L, int index, M& out) {
    if constexpr (std::is_same_v<M, float>) {
        // The type test is strict: the string "3" is refused, although lua_isnumber would accept
        // it.
        if (lua_type(L, index) != LUA_TNUMBER) return false;
        out = static_cast<float>(lua_tonumber(L, index));
        return true;
    } else if constexpr (std::is_integral_v<M>) {
        if (lua_type(L, index) != LUA_TNUMBER) return false;
        lua_Number n = lua_tonumber(L, index);
        // The range is tested before the cast because converting an out-of-range double to an
        // integer is undefined. NaN fails the comparisons and is refused too. For an 8-bit
        // unsigned member 255 passes, while 256, -1 and 1.5 do not.
        if (!(n >= static_cast<double>(std::numeric_limits<M>::min()) &&
              n <= static_cast<double>(std::numeric_limits<M>::max()) && std::trunc(n) == n)) {
            return false;
        }
        out = static_cast<M>(n);
        return true;
    } else {
        // A nested failure becomes false here, so CheckValue still pops the field it pushed and
        // its error names the outer type and argument.
        try {
            out = Stack<M>::Check(L, index);
            return true;
        } catch (const BindError&) {
            return false;
        }
    }
}

template <typename C>
void PushValue(lua_State* L, const C& value) {
    constexpr int n = static_cast<int>(std::tuple_size_v<decltype(Shape<C>::fields)>);
    lua_checkstack(L, 3);
    lua_createtable(L, 0, n);
    // Each value is pushed above the table and lua_setfield pops it again, so the table is back on
    // top for the next field.
    std::apply(
        [&](const auto&... field) {
            ((Stack<std::remove_cvref_t<decltype(value.*(field.member))>>::Push(L, value.*(field.member)),
              lua_setfield(L, -2, field.name)),
             ...);
        },
        Shape<C>::fields);
    // The metatable is attached last, so the fields above are stored without any metamethod taking
    // part.
    lua_rawgeti(L, LUA_REGISTRYINDEX,
                LuaState::From(L).Data().valueMetatables[static_cast<int>(ValueKindOf<C>::value)]);
    lua_setmetatable(L, -2);
}

template <typename C>
C CheckValue(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) throw BindError::Type(index, NameOf<C>());
    // Errors report the index as the caller gave it, while the reads use an absolute one.
    const int given = index;
    // Pushing a key moves what a negative index refers to. With five values on the stack, -1
    // becomes 5 and stays on the table.
    if (index < 0) index = lua_gettop(L) + index + 1;
    C out{};
    bool ok = true;
    std::apply(
        [&](const auto&... field) {
            ((ok = ok &&
                   [&] {
                       // The raw read sees only the table's own keys: a missing field gives nil
                       // and fails, and is not looked up in the class table through __index. After
                       // the first failure `ok` stops further reads.
                       lua_pushstring(L, field.name);
                       lua_rawget(L, index);
                       bool read = ReadField(L, -1, out.*(field.member));
                       lua_pop(L, 1);
                       return read;
                   }()),
             ...);
        },
        Shape<C>::fields);
    if (!ok) throw BindError::Type(given, NameOf<C>());
    return out;
}

// Engine.<Type>.New(...): the fields in order; missing ones keep the type's default.
template <typename C>
int NewValue(lua_State* L) {
    {
        C value = Shape<C>::Default();
        int arg = 0;
        bool ok = true;
        // The fold stops counting at the first bad argument, so `arg` is its number: for Vector3,
        // New(1, "a", 3) ends with arg at 2. A nil skips its field, so New(nil, 5) for Vector2
        // sets y alone. Arguments beyond the last field are ignored.
        std::apply(
            [&](const auto&... field) {
                ((ok && (++arg, ok = lua_isnoneornil(L, arg) || ReadField(L, arg, value.*(field.member)))),
                 ...);
            },
            Shape<C>::fields);
        if (ok) {
            PushValue(L, value);
            return 1;
        }
        // Where the script called from, as every other argument error says.
        luaL_where(L, 1);
        // The position text is copied into the message before the pop, as Lua guarantees the
        // pointer only while the string is on the stack.
        std::string message = std::string(lua_tostring(L, -1)) + "bad argument #" + std::to_string(arg) +
                              " to 'Engine." + NameOf<C>().substr(7) + ".New' (number expected, got " +
                              luaL_typename(L, arg) + ")";
        lua_pop(L, 1);
        lua_pushlstring(L, message.data(), message.size());
    }
    // lua_error does not return and may jump past destructors, so the strings above live in an
    // inner scope that has ended by now.
    return lua_error(L);
}

template <typename C>
int ValueToString(lua_State* L) {
    {
        std::string text;
        try {
            // Scripts can overwrite or remove fields of a value, so the table is checked again
            // here, and a broken one still prints as text instead of raising an error.
            text = CheckValue<C>(L, 1).ToString();
        } catch (const BindError&) {
            text = NameOf<C>() + " (malformed)";
        }
        lua_pushlstring(L, text.data(), text.size());
    }
    return 1;
}

template <typename C>
int ValueEq(lua_State* L) {
    // Stays false when either operand does not convert. Lua compares identity before it calls
    // __eq, so even a malformed table equals itself.
    bool equal = false;
    try {
        equal = CheckValue<C>(L, 1) == CheckValue<C>(L, 2);
    } catch (const BindError&) {
    }
    lua_pushboolean(L, equal);
    return 1;
}

// The value type's fields and New(fields...) for the generated API reference.
template <typename C>
void RecordValueType(const std::string& name) {
    Api::Class& cls = Api::ClassNamed("Engine", name, nullptr, false);
    Api::Form form;
    form.result = &NameOf<C>;
    // C{} appears only inside decltype, so no value is built. The parameters follow the field
    // order, which is the order NewValue reads its arguments in, and the form has to be filled
    // before it is copied into the New member.
    std::apply(
        [&](const auto&... field) {
            (Api::AddMember(cls,
                            Api::Member{field.name,
                                        Api::Kind::Property,
                                        false,
                                        true,
                                        Api::NameFn<std::remove_cvref_t<decltype(C{}.*(field.member))>>(),
                                        {}}),
             ...);
            (form.params.push_back(Api::NameFn<std::remove_cvref_t<decltype(C{}.*(field.member))>>()), ...);
            (form.names.push_back(field.name), ...);
        },
        Shape<C>::fields);
    Api::AddMember(cls, Api::Member{"New", Api::Kind::Constructor, true, false, nullptr, {form}});
}

template <typename C>
void Register(lua_State* L, StateData& data) {
    std::string name = NameOf<C>().substr(7);  // without "Engine."
    PushModule(L, "Engine");
    lua_newtable(L);
    lua_pushcfunction(L, LuaStack::Checked<NewValue<C>>);
    lua_setfield(L, -2, "New");
    // lua_setfield pops the copy, so the class table stays on the stack for the steps below. With
    // the copy on top, the module is at -3.
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, name.c_str());
    // The instances' metatable: methods come from the class table, so scripts can add their own.
    lua_createtable(L, 0, 4);
    // __index is the class table itself, so a function added to it later is also found by values
    // that already exist.
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, LuaStack::Checked<ValueToString<C>>);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, LuaStack::Checked<ValueEq<C>>);
    lua_setfield(L, -2, "__eq");
    lua_pushstring(L, NameOf<C>().c_str());
    lua_setfield(L, -2, "__name");
    // A second reference is needed because luaL_ref below pops the one it stores. At this point -3
    // is the class table.
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "metatable");
    // The registry reference keeps the metatable alive and reachable for PushValue whatever
    // scripts do to the class table's "metatable" field.
    data.valueMetatables[static_cast<int>(ValueKindOf<C>::value)] = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 2);
    if (Api::Recording()) RecordValueType<C>(name);
}

}  // namespace

// A type left out here would have no metatable reference for PushValue to use. Each Register call
// pops what it pushed, so the calls do not depend on one another's stack.
void RegisterValueTypes(lua_State* L, StateData& data) {
    Register<Vector2>(L, data);
    Register<Vector3>(L, data);
    Register<Vector4>(L, data);
    Register<Quaternion>(L, data);
    Register<Color>(L, data);
    Register<Color32>(L, data);
    Register<Rect>(L, data);
    Register<RectOffset>(L, data);
    Register<Bounds>(L, data);
}

// PushValue and CheckValue are local to this file, so these definitions are how other code reaches
// them. A new value type needs a Shape, a Register call and a line here.
#define LUABIND_VALUE_STACK(T)                                      \
    void Stack<Engine::T>::Push(lua_State* L, const Engine::T& v) { \
        PushValue<Engine::T>(L, v);                                 \
    }                                                               \
    Engine::T Stack<Engine::T>::Check(lua_State* L, int index) {    \
        return CheckValue<Engine::T>(L, index);                     \
    }
LUABIND_VALUE_STACK(Vector2)
LUABIND_VALUE_STACK(Vector3)
LUABIND_VALUE_STACK(Vector4)
LUABIND_VALUE_STACK(Quaternion)
LUABIND_VALUE_STACK(Color)
LUABIND_VALUE_STACK(Color32)
LUABIND_VALUE_STACK(Rect)
LUABIND_VALUE_STACK(RectOffset)
LUABIND_VALUE_STACK(Bounds)
#undef LUABIND_VALUE_STACK

}  // namespace LuaBind
