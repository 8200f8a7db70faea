#include "luabind/class_tables.hpp"
#include "luastack/stack_check.hpp"

#include <stdexcept>

#include "luabind/api_record.hpp"
#include "luabind/object_box.hpp"
#include "luabind/state.hpp"

namespace LuaBind {

namespace {

constexpr const char* kCodegen = R"lua(
local error, tostring, rawset = error, tostring, rawset
local M = {}
function M.instanceIndex(methods, getters)
  return function(self, k)
    local m = methods[k]
    if m ~= nil then return m end
    local g = getters[k]
    if g ~= nil then return g(self) end
    return nil
  end
end
function M.instanceNewindex(setters, getters, name)
  return function(self, k, v)
    local s = setters[k]
    if s ~= nil then return s(self, v) end
    if getters[k] ~= nil then error("property '" .. name .. "." .. tostring(k) .. "' is read-only", 2) end
    error("'" .. name .. "' has no property '" .. tostring(k) .. "' to set", 2)
  end
end
function M.staticIndex(getters, base)
  return function(cls, k)
    local g = getters[k]
    if g ~= nil then return g() end
    if base ~= nil then return base[k] end
    return nil
  end
end
function M.staticNewindex(setters, getters, name)
  return function(cls, k, v)
    local s = setters[k]
    if s ~= nil then return s(v) end
    if getters[k] ~= nil then error("property '" .. name .. "." .. tostring(k) .. "' is read-only", 2) end
    rawset(cls, k, v)
  end
end
return M
)lua";

int NewTableRef(lua_State* L) {
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Calls the maker `maker` with the registry values `refs` (LUA_NOREF pushes nil) and `name`; leaves
// the made function on the stack.
void Make(lua_State* L, const char* maker, std::initializer_list<int> refs,
          const std::string* name = nullptr) {
    StateData& data = LuaState::From(L).Data();
    lua_rawgeti(L, LUA_REGISTRYINDEX, data.codegen);
    lua_getfield(L, -1, maker);
    lua_remove(L, -2);
    for (int ref : refs) {
        if (ref == LUA_NOREF) {
            lua_pushnil(L);
        } else {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        }
    }
    int n = static_cast<int>(refs.size());
    if (name) {
        lua_pushlstring(L, name->data(), name->size());
        ++n;
    }
    lua_call(L, n, 1);
}

// setmetatable(registry[ref], {__index = registry[baseRef]})
void Chain(lua_State* L, int ref, int baseRef) {
    LuaStack::Balance balance(L, 0, "Chain");
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_createtable(L, 0, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, baseRef);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

}  // namespace

void InstallClassTables(lua_State* L, StateData& data) {
    if (luaL_loadbuffer(L, kCodegen, std::char_traits<char>::length(kCodegen), kClassTablesChunk) != 0) {
        throw std::logic_error(lua_tostring(L, -1));
    }
    lua_call(L, 0, 1);
    data.codegen = luaL_ref(L, LUA_REGISTRYINDEX);
}

void SetEnum(lua_State* L, std::string_view module, std::string_view name,
             const std::vector<std::pair<std::string, long long>>& members, std::string_view doc) {
    PushModule(L, std::string(module) + "." + std::string(name));
    for (const auto& [key, value] : members) {
        lua_pushinteger(L, static_cast<lua_Integer>(value));
        lua_setfield(L, -2, key.c_str());
    }
    lua_pop(L, 1);
    if (Api::Recording()) Api::AddEnum({std::string(module), std::string(name), members, std::string(doc)});
}

void PushModule(lua_State* L, std::string_view path) {
    LuaStack::Balance balance(L, 1, "PushModule");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    while (!path.empty()) {
        std::size_t dot = path.find('.');
        std::string_view part = path.substr(0, dot);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
}

ClassRecord& CreateClass(lua_State* L, std::string_view module, std::string_view name, TypeInfo* type,
                         ClassRecord* untyped) {
    std::string fullName = module.empty() ? std::string(name) : std::string(module) + "." + std::string(name);
    ClassRecord* record = untyped;
    if (type) {
        type->name = fullName;
        RememberType(*type);
        record = &InstanceRecord(L, *type);
        record->fullName = fullName;
        lua_rawgeti(L, LUA_REGISTRYINDEX, record->metatable);
        lua_pushlstring(L, fullName.data(), fullName.size());
        lua_setfield(L, -2, "__name");
        lua_pop(L, 1);
    }
    record->fullName = fullName;
    if (record->classTable != LUA_NOREF) return *record;

    PushModule(L, module);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlstring(L, name.data(), name.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    lua_pushvalue(L, -1);
    record->classTable = luaL_ref(L, LUA_REGISTRYINDEX);
    record->staticGetters = NewTableRef(L);
    record->staticSetters = NewTableRef(L);

    lua_createtable(L, 0, 2);
    Make(L, "staticIndex", {record->staticGetters, LUA_NOREF});
    lua_setfield(L, -2, "__index");
    Make(L, "staticNewindex", {record->staticSetters, record->staticGetters}, &fullName);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);

    if (type) {
        record->methods = NewTableRef(L);
        record->getters = NewTableRef(L);
        record->setters = NewTableRef(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, record->metatable);
        lua_rawgeti(L, LUA_REGISTRYINDEX, record->methods);
        lua_setfield(L, -2, "__index");
        Make(L, "instanceNewindex", {record->setters, record->getters}, &fullName);
        lua_setfield(L, -2, "__newindex");
        lua_pop(L, 1);
    }
    return *record;
}

void UseGetters(lua_State* L, ClassRecord& record) {
    if (record.hasGetters) return;
    LuaStack::Balance balance(L, 0, "UseGetters");
    record.hasGetters = true;
    lua_rawgeti(L, LUA_REGISTRYINDEX, record.metatable);
    Make(L, "instanceIndex", {record.methods, record.getters});
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

void LinkBase(lua_State* L, ClassRecord& derived, const ClassRecord& base) {
    if (base.classTable == LUA_NOREF)
        throw std::logic_error("register the base class before " + derived.fullName);
    LuaStack::Balance balance(L, 0, "LinkBase");
    if (derived.methods != LUA_NOREF && base.methods != LUA_NOREF) {
        Chain(L, derived.methods, base.methods);
        Chain(L, derived.getters, base.getters);
        Chain(L, derived.setters, base.setters);
        if (base.hasGetters) UseGetters(L, derived);
    }
    Chain(L, derived.staticGetters, base.staticGetters);
    Chain(L, derived.staticSetters, base.staticSetters);
    lua_rawgeti(L, LUA_REGISTRYINDEX, derived.classTable);
    lua_getmetatable(L, -1);
    Make(L, "staticIndex", {derived.staticGetters, base.classTable});
    lua_setfield(L, -2, "__index");
    lua_pop(L, 2);
}

void SetFunction(lua_State* L, int tableRef, const char* name, lua_CFunction f, const std::string& fullName) {
    LuaStack::Balance balance(L, 0, "SetFunction");
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_pushcclosure(L, f, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void SetSetter(lua_State* L, int tableRef, const char* name, lua_CFunction f, const std::string& fullName) {
    LuaStack::Balance balance(L, 0, "SetSetter");
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_pushboolean(L, 1);
    lua_pushcclosure(L, f, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

bool IsSetter(lua_State* L) {
    // Other bound functions have one upvalue, so the second reads as nil.
    return lua_toboolean(L, lua_upvalueindex(2));
}

}  // namespace LuaBind
