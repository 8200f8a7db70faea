// The Lua face of the module: argument checks, the per-state registry as an upvalue, and the one
// place where C++ errors become Lua errors.
#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "pb/pb.hpp"
#include "pb/pb_decode.hpp"
#include "pb/pb_encode.hpp"
#include "pb/pb_error.hpp"
#include "pb/pb_registry.hpp"
#include "pb/pb_values.hpp"

namespace LuaPb {

namespace {

char moduleKey;  // registry[&moduleKey] = the module table of this state

// The encoder's buffer is kept between calls up to this size; one huge message does not pin memory.
constexpr std::size_t kKeptBufferBytes = 1 << 20;

Registry& Reg(lua_State* L) {
    return *static_cast<Registry*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int CollectRegistry(lua_State* L) {
    static_cast<Registry*>(lua_touserdata(L, 1))->~Registry();
    return 0;
}

// Argument errors name the function themselves: Lua 5.1 loses the name in tail calls and pcall.
void ArgError(lua_State* L, int arg, const char* function, const char* expected) {
    luaL_error(L, "bad argument #%d to 'pb.%s' (%s expected, got %s)", arg, function, expected,
               luaL_typename(L, arg));
}

std::string_view CheckName(lua_State* L, int arg, const char* function) {
    if (lua_type(L, arg) != LUA_TSTRING) ArgError(L, arg, function, "string");
    std::size_t n;
    const char* s = lua_tolstring(L, arg, &n);
    return {s, n};
}

void CheckTable(lua_State* L, int arg, const char* function) {
    if (!lua_istable(L, arg)) ArgError(L, arg, function, "table");
}

const Type& CheckType(lua_State* L, int arg, const char* function) {
    std::string_view name = CheckName(L, arg, function);
    const Type* t = Reg(L).FindType(name);
    if (!t) luaL_error(L, "pb.%s: unknown type '%s'", function, std::string(name).c_str());
    return *t;
}

// Runs `work`; a PbError or any other C++ exception becomes a Lua error raised after the handler
// has finished, so no C++ frame is skipped by the longjmp.
template <class Work>
int Guarded(lua_State* L, const std::string& typeName, Work&& work) {
    bool failed = false;
    try {
        return work();
    } catch (const PbError& e) {
        std::string text = typeName + e.path + ": " + e.message;
        lua_pushlstring(L, text.data(), text.size());
        failed = true;
    } catch (const std::bad_alloc&) {
        lua_pushliteral(L, "pb: out of memory");
        failed = true;
    } catch (const std::exception& e) {
        lua_pushfstring(L, "pb: %s", e.what());
        failed = true;
    }
    return failed ? lua_error(L) : 0;
}

int LoadBytes(lua_State* L, std::string_view bytes) {
    std::string error;
    bool ok = false;
    try {
        ok = Reg(L).Load(bytes, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    lua_pushboolean(L, ok);
    if (ok) return 1;
    lua_pushlstring(L, error.data(), error.size());
    return 2;
}

int Load(lua_State* L) {
    return LoadBytes(L, CheckName(L, 1, "load"));
}

int LoadFile(lua_State* L) {
    std::string path(CheckName(L, 1, "loadfile"));
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        lua_pushboolean(L, false);
        lua_pushfstring(L, "cannot open '%s'", path.c_str());
        return 2;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        lua_pushboolean(L, false);
        lua_pushfstring(L, "cannot read '%s'", path.c_str());
        return 2;
    }
    return LoadBytes(L, bytes);
}

int Encode(lua_State* L) {
    const Type& t = CheckType(L, 1, "encode");
    CheckTable(L, 2, "encode");
    Registry& r = Reg(L);
    return Guarded(L, t.fullName, [&] {
        LuaPb::Encode(L, r, t, 2);
        lua_pushlstring(L, r.buffer.data(), r.buffer.size());
        if (r.buffer.capacity() > kKeptBufferBytes) std::string().swap(r.buffer);
        return 1;
    });
}

int Decode(lua_State* L) {
    const Type& t = CheckType(L, 1, "decode");
    std::size_t n = 0;
    const char* data = "";
    if (!lua_isnoneornil(L, 2)) {
        std::string_view bytes = CheckName(L, 2, "decode");
        data = bytes.data();
        n = bytes.size();
    }
    bool fresh = lua_isnoneornil(L, 3);
    if (fresh) {
        lua_settop(L, 2);
        lua_createtable(L, 0, static_cast<int>(std::min<std::size_t>(t.fields.size(), 32)));
    } else {
        CheckTable(L, 3, "decode");
        lua_settop(L, 3);
    }
    Registry& r = Reg(L);
    return Guarded(L, t.fullName, [&] {
        LuaPb::Decode(L, r, t, {data, n}, 3, fresh);
        lua_settop(L, 3);
        return 1;
    });
}

int Clear(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        Reg(L).Clear();
    } else {
        Reg(L).Clear(CheckName(L, 1, "clear"));
    }
    return 0;
}

void PushDotted(lua_State* L, const std::string& fullName) {
    lua_pushliteral(L, ".");
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_concat(L, 2);
}

int PushTypeInfo(lua_State* L, const std::string& fullName, const std::string& shortName, const char* kind) {
    PushDotted(L, fullName);
    lua_pushlstring(L, shortName.data(), shortName.size());
    lua_pushstring(L, kind);
    return 3;
}

// pb.type(name) -> ".pkg.Name", "Name", "message" | "map" | "enum"; nil when unknown.
int TypeInfo(lua_State* L) {
    std::string_view name = CheckName(L, 1, "type");
    Registry& r = Reg(L);
    if (const Type* t = r.FindType(name)) {
        return PushTypeInfo(L, t->fullName, t->shortName, t->mapEntry ? "map" : "message");
    }
    if (const EnumType* e = r.FindEnum(name)) return PushTypeInfo(L, e->fullName, e->shortName, "enum");
    lua_pushnil(L);
    return 1;
}

// An iterator over a list of equally long tuples: upvalues (list, width, position).
int NextTuple(lua_State* L) {
    auto width = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    auto position = static_cast<int>(lua_tointeger(L, lua_upvalueindex(3)));
    lua_rawgeti(L, lua_upvalueindex(1), position + 1);
    if (lua_isnil(L, -1)) return 1;
    lua_pushinteger(L, position + 1);
    lua_replace(L, lua_upvalueindex(3));
    int tuple = lua_gettop(L);
    for (int i = 1; i <= width; ++i)
        lua_rawgeti(L, tuple, i);
    return width;
}

// Pops `width` values into a tuple appended to the list at `list`.
void AddTuple(lua_State* L, int list, int width) {
    lua_createtable(L, width, 0);
    lua_insert(L, -width - 1);
    for (int i = width; i >= 1; --i)
        lua_rawseti(L, -i - 1, i);
    lua_rawseti(L, list, static_cast<int>(lua_objlen(L, list)) + 1);
}

int ReturnIterator(lua_State* L, int list, int width) {
    lua_pushvalue(L, list);
    lua_pushinteger(L, width);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, NextTuple, 3);
    return 1;
}

// pb.types() -> iterator of (".pkg.Name", "Name", kind) over every loaded type and enum.
int Types(lua_State* L) {
    Registry& r = Reg(L);
    lua_newtable(L);
    int list = lua_gettop(L);
    for (const auto& [name, t] : r.Types()) {
        if (!t->defined) continue;
        AddTuple(L, list, PushTypeInfo(L, t->fullName, t->shortName, t->mapEntry ? "map" : "message"));
    }
    for (const auto& [name, e] : r.Enums()) {
        if (e->defined) AddTuple(L, list, PushTypeInfo(L, e->fullName, e->shortName, "enum"));
    }
    return ReturnIterator(L, list, 3);
}

const char* Label(const Field& f) {
    if (f.packed) return "packed";
    if (f.repeated) return "repeated";
    return f.required ? "required" : "optional";
}

// (name, number, type, default, label, oneof name): type is the kind ("int32") or ".pkg.Type".
int PushFieldInfo(lua_State* L, const Type& t, const Field& f) {
    lua_pushlstring(L, f.name.data(), f.name.size());
    lua_pushinteger(L, static_cast<lua_Integer>(f.number));
    if (f.typeName.empty()) {
        lua_pushstring(L, KindName(f.kind));
    } else {
        PushDotted(L, f.typeName);
    }
    if (f.repeated || f.message) {
        lua_pushnil(L);
    } else {
        PushDefault(L, f, Reg(L).options);
    }
    lua_pushstring(L, Label(f));
    if (f.oneof >= 0) {
        const std::string& oneof = t.oneofs[static_cast<std::size_t>(f.oneof)];
        lua_pushlstring(L, oneof.data(), oneof.size());
    } else {
        lua_pushnil(L);
    }
    return 6;
}

// pb.field(type, nameOrNumber) -> field information, or nil.
int FieldInfo(lua_State* L) {
    const Type& t = CheckType(L, 1, "field");
    const Field* f = lua_type(L, 2) == LUA_TNUMBER
                         ? t.FindByNumber(static_cast<std::uint32_t>(luaL_checkinteger(L, 2)))
                         : t.FindByName(CheckName(L, 2, "field"));
    if (!f) {
        lua_pushnil(L);
        return 1;
    }
    return PushFieldInfo(L, t, *f);
}

// pb.fields(type) -> iterator of field information in field-number order.
int Fields(lua_State* L) {
    const Type& t = CheckType(L, 1, "fields");
    lua_newtable(L);
    int list = lua_gettop(L);
    for (const Field& f : t.fields)
        AddTuple(L, list, PushFieldInfo(L, t, f));
    return ReturnIterator(L, list, 6);
}

// pb.enum(enumType, name) -> number; pb.enum(enumType, number) -> name; nil when the value is unknown.
int Enum(lua_State* L) {
    std::string_view name = CheckName(L, 1, "enum");
    const EnumType* e = Reg(L).FindEnum(name);
    if (!e) return luaL_error(L, "pb.enum: unknown enum '%s'", std::string(name).c_str());
    if (lua_type(L, 2) == LUA_TNUMBER) {
        auto it = e->byNumber.find(static_cast<std::int32_t>(lua_tointeger(L, 2)));
        if (it == e->byNumber.end() || it->first != lua_tonumber(L, 2)) {
            lua_pushnil(L);
        } else {
            lua_pushlstring(L, it->second.data(), it->second.size());
        }
        return 1;
    }
    auto it = e->byName.find(CheckName(L, 2, "enum"));
    if (it == e->byName.end()) {
        lua_pushnil(L);
    } else {
        lua_pushinteger(L, it->second);
    }
    return 1;
}

// pb.defaults(type) -> the table of default values of its singular scalar and enum fields.
int Defaults(lua_State* L) {
    const Type& t = CheckType(L, 1, "defaults");
    PushDefaultsTable(L, Reg(L), t, false);
    return 1;
}

struct OptionSetting {
    const char* name;
    void (*apply)(Options&);
};

const OptionSetting kOptions[] = {
    {"enum_as_name", [](Options& o) { o.enumAsName = true; }},
    {"enum_as_value", [](Options& o) { o.enumAsName = false; }},
    {"int64_as_number", [](Options& o) { o.int64 = Int64Mode::Number; }},
    {"int64_as_string", [](Options& o) { o.int64 = Int64Mode::String; }},
    {"int64_as_hexstring", [](Options& o) { o.int64 = Int64Mode::HexString; }},
    {"auto_default_values", [](Options& o) { o.defaults = DefaultsMode::Auto; }},
    {"no_default_values", [](Options& o) { o.defaults = DefaultsMode::None; }},
    {"use_default_values", [](Options& o) { o.defaults = DefaultsMode::Values; }},
    {"use_default_metatable", [](Options& o) { o.defaults = DefaultsMode::Metatable; }},
};

int Option(lua_State* L) {
    std::string_view name = CheckName(L, 1, "option");
    for (const OptionSetting& setting : kOptions) {
        if (name != setting.name) continue;
        setting.apply(Reg(L).options);
        ++Reg(L).generation;  // cached defaults tables hold values in the old form
        return 0;
    }
    return luaL_error(L, "pb.option: unknown option '%s'", std::string(name).c_str());
}

const luaL_Reg kFunctions[] = {
    {"load", Load},     {"loadfile", LoadFile}, {"encode", Encode},     {"decode", Decode},
    {"clear", Clear},   {"type", TypeInfo},     {"types", Types},       {"field", FieldInfo},
    {"fields", Fields}, {"enum", Enum},         {"defaults", Defaults}, {"option", Option},
    {nullptr, nullptr},
};

}  // namespace

}  // namespace LuaPb

extern "C" int luaopen_pb(lua_State* L) {
    // Opening again (the host at start-up, then a script's require) returns the same module, so
    // the types loaded so far are kept.
    lua_pushlightuserdata(L, &LuaPb::moduleKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return 1;
    lua_pop(L, 1);

    // The registry lives in a userdata shared by every function as upvalue 1; its __gc frees it.
    void* memory = lua_newuserdata(L, sizeof(LuaPb::Registry));
    new (memory) LuaPb::Registry();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, LuaPb::CollectRegistry);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    int registry = lua_gettop(L);
    // luaL_openlib: package.loaded["pb"] and the global "pb", as 5.1 modules register themselves.
    lua_pushvalue(L, registry);
    luaL_openlib(L, "pb", LuaPb::kFunctions, 1);
    lua_remove(L, registry);
    lua_pushlightuserdata(L, &LuaPb::moduleKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}
