#include "luabind/class_tables.hpp"
#include "luastack/stack_check.hpp"

#include <stdexcept>

#include "luabind/api_record.hpp"
#include "luabind/object_box.hpp"
#include "luabind/state.hpp"

namespace LuaBind {

namespace {

// Instance lookups try methods before getters and follow the metatables of both, so an inherited
// method hides a derived getter of the same name. The made functions capture the tables
// themselves, so entries added or chained later are found without making the function again. setUp
// raises its error at level 3 because the __index or __newindex handler lies between it and the
// script.
constexpr const char* kCodegen = R"lua(
local error, tostring, rawget, rawset, getmetatable = error, tostring, rawget, rawset, getmetatable
local M = {}
-- The metatable of every class table waiting to be set up, and the class of each (table -> id): the
-- first lookup or assignment sets the class up (apply), which gives the table its own metatable, and
-- goes on as that one would (a tail call, so that its errors name the script's line).
function M.waiting(apply)
  local ids, meta = {}, {}
  local function setUp(cls)
    apply(ids[cls])
    ids[cls] = nil
    local own = getmetatable(cls)
    if own == meta then error("class set-up failed", 3) end
    return own
  end
  function meta.__index(cls, k)
    local own = setUp(cls)
    local v = rawget(cls, k)
    if v ~= nil then return v end
    return own.__index(cls, k)
  end
  function meta.__newindex(cls, k, v)
    local own = setUp(cls)
    if rawget(cls, k) ~= nil then return rawset(cls, k, v) end
    return own.__newindex(cls, k, v)
  end
  return ids, meta
end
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
    // Arguments keep the order of `refs`, with the name last: {getters, LUA_NOREF} without a name
    // calls staticIndex(getters, nil) with n = 2.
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
    // The new metatable replaces any earlier one, so a table has one base at a time. Only reads
    // fall through; writes stay in the table itself.
    lua_createtable(L, 0, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, baseRef);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

void ApplyIndex(lua_State* L, int id);

int ApplyWaiting(lua_State* L) {
    // The text is copied out of the handler so that lua_error, which does not return, runs after
    // the exception object is released.
    std::string message;
    try {
        if (lua_isnumber(L, 1)) ApplyIndex(L, static_cast<int>(lua_tointeger(L, 1)));
        return 0;
    } catch (const std::exception& e) {
        message = e.what();
    }
    lua_pushlstring(L, message.data(), message.size());
    return lua_error(L);
}

void ApplyIndex(lua_State* L, int id) {
    StateData& data = LuaState::From(L).Data();
    PendingClass& pending = data.pending[static_cast<std::size_t>(id)];
    if (pending.applied) return;
    // Marked before the steps run, so that a step touching this class does not start a second
    // set-up, and AddStep runs later additions at once. The mark stays when a step throws: the
    // remaining steps are dropped, and a table still on the waiting metatable reports "class
    // set-up failed" at the next lookup.
    pending.applied = true;
    // The steps run from a local list because one of them may register another class, which grows
    // data.pending and may move this entry.
    auto steps = std::move(pending.steps);
    pending.steps.clear();
    for (auto& step : steps)
        step(L);
}

// The tables of a class registered under record.classTable, and its instances' (with a type).
void MakeTables(lua_State* L, ClassRecord& record, TypeInfo* type) {
    LuaStack::Balance balance(L, 0, "MakeTables");
    record.staticGetters = NewTableRef(L);
    record.staticSetters = NewTableRef(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, record.classTable);
    lua_createtable(L, 0, 2);
    // No base is known yet, so a missing static member reads as nil until LinkBase makes this
    // function again.
    Make(L, "staticIndex", {record.staticGetters, LUA_NOREF});
    lua_setfield(L, -2, "__index");
    Make(L, "staticNewindex", {record.staticSetters, record.staticGetters}, &record.fullName);
    lua_setfield(L, -2, "__newindex");
    // This displaces the waiting metatable, which is how setUp tells that the set-up worked.
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    if (!type) return;
    InstanceRecord(L, *type);
    record.methods = NewTableRef(L);
    record.getters = NewTableRef(L);
    record.setters = NewTableRef(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, record.metatable);
    lua_rawgeti(L, LUA_REGISTRYINDEX, record.methods);
    // Instances start with the methods table itself as __index, which spares a function call per
    // lookup; UseGetters replaces it once there are properties to read.
    lua_setfield(L, -2, "__index");
    Make(L, "instanceNewindex", {record.setters, record.getters}, &record.fullName);
    lua_setfield(L, -2, "__newindex");
    lua_pop(L, 1);
}

}  // namespace

void Defer(lua_State* L, ClassRecord& record) {
    StateData& data = LuaState::From(L).Data();
    if (record.pending >= 0) return;  // waiting, or set up (then steps run at once)
    LuaStack::Balance balance(L, 0, "Defer");
    lua_rawgeti(L, LUA_REGISTRYINDEX, record.classTable);
    // A static library registered again: what waits of the first registration is set up first.
    lua_rawgeti(L, LUA_REGISTRYINDEX, data.waitingIds);
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    // The older steps install a metatable of their own, so they must run before the new waiting
    // metatable is set, or they would remove it.
    if (lua_isnumber(L, -1)) ApplyIndex(L, static_cast<int>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
    // The id is the entry's index: with three entries present, the new class gets 3. Entries must
    // not be erased, or later ids would name other classes.
    const int id = static_cast<int>(data.pending.size());
    data.pending.emplace_back();
    record.pending = id;
    lua_pushvalue(L, -2);
    lua_pushinteger(L, id);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, data.waitingMeta);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

void AddStep(lua_State* L, const ClassRecord& record, std::function<void(lua_State*)> step) {
    StateData& data = LuaState::From(L).Data();
    // Steps take effect in the order they were added, queued or not. CreateClass adds MakeTables
    // first, so the others can use its tables.
    if (record.pending < 0 || data.pending[static_cast<std::size_t>(record.pending)].applied) {
        step(L);
        return;
    }
    data.pending[static_cast<std::size_t>(record.pending)].steps.push_back(std::move(step));
}

void ApplyPending(lua_State* L, const ClassRecord& record) {
    if (record.pending >= 0) ApplyIndex(L, record.pending);
}

void ApplyAllPending(lua_State* L) {
    StateData& data = LuaState::From(L).Data();
    // The size is read again on each turn, so classes registered by a step are set up too.
    for (std::size_t i = 0; i < data.pending.size(); ++i)
        ApplyIndex(L, static_cast<int>(i));
}

void InstallClassTables(lua_State* L, StateData& data) {
    if (luaL_loadbuffer(L, kCodegen, std::char_traits<char>::length(kCodegen), kClassTablesChunk) != 0) {
        throw std::logic_error(lua_tostring(L, -1));
    }
    lua_call(L, 0, 1);
    lua_getfield(L, -1, "waiting");
    lua_pushcfunction(L, LuaStack::Checked<ApplyWaiting>);
    lua_call(L, 1, 2);
    // The stack holds the makers, the ids and the metatable, and luaL_ref pops the top one, so the
    // references must be taken in this order.
    data.waitingMeta = luaL_ref(L, LUA_REGISTRYINDEX);
    data.waitingIds = luaL_ref(L, LUA_REGISTRYINDEX);
    data.codegen = luaL_ref(L, LUA_REGISTRYINDEX);
}

void SetEnum(lua_State* L, std::string_view module, std::string_view name,
             const std::vector<std::pair<std::string, long long>>& members, std::string_view doc) {
    // The enum's name becomes the last part of the path, so an existing table there is added to,
    // not replaced.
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
    // Each turn swaps the table on top for its child: "Core.Net" opens "Core" with "Net" left,
    // then "Net" with nothing left. Raw access keeps metamethods out, so passing through a waiting
    // class table does not set it up. A value in the way that is not a table is overwritten.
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

ClassRecord& CreateClass(lua_State* L, std::string_view module, std::string_view name, TypeInfo* type) {
    StateData& data = LuaState::From(L).Data();
    std::string fullName = module.empty() ? std::string(name) : std::string(module) + "." + std::string(name);
    ClassRecord* record = nullptr;
    // A type has one record however often it is registered; a library without a type gets a new
    // record each time and shares only the Lua table found by name.
    if (type) {
        type->name = fullName;
        RememberType(*type);
        record = &data.classes[type];
        if (record->metatable != LUA_NOREF) {  // an instance reached Lua before the class was registered
            lua_rawgeti(L, LUA_REGISTRYINDEX, record->metatable);
            lua_pushlstring(L, fullName.data(), fullName.size());
            lua_setfield(L, -2, "__name");
            lua_pop(L, 1);
        }
    } else {
        record = &data.libraries.emplace_back();
    }
    record->fullName = fullName;
    if (record->classTable != LUA_NOREF) return *record;  // registered again: the steps add to it

    PushModule(L, module);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    // A table already at this name keeps its contents and becomes the class table.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlstring(L, name.data(), name.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    record->classTable = luaL_ref(L, LUA_REGISTRYINDEX);
    // Defer must come first: while record.pending is negative, AddStep would run MakeTables at
    // once.
    Defer(L, *record);
    // The step holds the record's address until it runs, so the containers in StateData must not
    // move their elements.
    AddStep(L, *record, [record, type](lua_State* L) { MakeTables(L, *record, type); });
    return *record;
}

void UseGetters(lua_State* L, ClassRecord& record) {
    if (record.hasGetters) return;
    LuaStack::Balance balance(L, 0, "UseGetters");
    record.hasGetters = true;
    // Needs the tables from MakeTables. The metatable is shared, so instances already in Lua get
    // the new lookup as well.
    lua_rawgeti(L, LUA_REGISTRYINDEX, record.metatable);
    Make(L, "instanceIndex", {record.methods, record.getters});
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

// `derived` must be past MakeTables: its table references are read here, and the metatable changed
// at the end would otherwise be the one that waiting classes share.
void LinkBase(lua_State* L, ClassRecord& derived, const ClassRecord& base) {
    if (base.classTable == LUA_NOREF)
        throw std::logic_error("register the base class before " + derived.fullName);
    ApplyPending(L, base);  // its members are reached through the derived class's tables from now on
    LuaStack::Balance balance(L, 0, "LinkBase");
    if (derived.methods != LUA_NOREF && base.methods != LUA_NOREF) {
        Chain(L, derived.methods, base.methods);
        Chain(L, derived.getters, base.getters);
        Chain(L, derived.setters, base.setters);
        // Without this, a derived class with no properties of its own would keep its methods table
        // as __index and miss the inherited getters.
        if (base.hasGetters) UseGetters(L, derived);
    }
    Chain(L, derived.staticGetters, base.staticGetters);
    Chain(L, derived.staticSetters, base.staticSetters);
    lua_rawgeti(L, LUA_REGISTRYINDEX, derived.classTable);
    lua_getmetatable(L, -1);
    // The earlier staticIndex captured a nil base, so it is made again to reach the base's static
    // functions. __newindex can stay, because it reads the setter and getter tables just chained.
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
    // Marks a setter; IsSetter reads this upvalue by its position, 2.
    lua_pushboolean(L, 1);
    lua_pushcclosure(L, f, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Meaningful only inside a running C function, since upvalue indices refer to the closure being
// called.
bool IsSetter(lua_State* L) {
    // Other bound functions have one upvalue, so the second reads as nil.
    return lua_toboolean(L, lua_upvalueindex(2));
}

}  // namespace LuaBind
