#pragma once

#include <lua.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "luabind/state_data.hpp"
#include "luabind/type_info.hpp"

namespace LuaBind {

// The Lua side of class registration. A class is a table of its module (static functions, `New`,
// static properties through its metatable); its instances share a metatable whose __index and
// __newindex (small Lua functions, so that LuaJIT compiles member access) look up methods, getters
// and setters. A base class is reached through metatables on each of those tables.

// Chunk name of those functions, as error positions see it.
inline constexpr const char* kClassTablesChunk = "=LuaBind.classes";

// Compiles the makers of the __index / __newindex functions into the state.
void InstallClassTables(lua_State* L, StateData& data);

// Pushes the module table for a dotted path ("Core.Net"), creating the tables on the way from the
// globals; the empty path is the globals table.
void PushModule(lua_State* L, std::string_view path);
// A table of named integer constants at `module`.`name` (Engine.KeyCode.Space), recorded for the
// reference with its members and `doc` while the API is recorded.
void SetEnum(lua_State* L, std::string_view module, std::string_view name,
             const std::vector<std::pair<std::string, long long>>& members, std::string_view doc = {});

// Registers class `name` in `module`: its table now, its other tables (with a type, the instance
// tables too) when it is set up. The record lives as long as the state.
ClassRecord& CreateClass(lua_State* L, std::string_view module, std::string_view name, TypeInfo* type);

// Members are set up when the class is first used (state_data.hpp, PendingClass): Defer makes a newly
// registered class wait, with its table's __index / __newindex standing in until then; AddStep queues
// one registration step, or runs it at once for a class already set up. ApplyPending sets a waiting
// class up (nothing for one that is); ApplyAllPending sets up every class, for what lists them all.
void Defer(lua_State* L, ClassRecord& record);
void AddStep(lua_State* L, const ClassRecord& record, std::function<void(lua_State*)> step);
void ApplyPending(lua_State* L, const ClassRecord& record);
void ApplyAllPending(lua_State* L);

// The class (now) has instance properties: its instances' __index becomes the lookup function.
void UseGetters(lua_State* L, ClassRecord& record);

// Makes `base`'s members reachable through `derived`. Register a base completely before its derived
// classes.
void LinkBase(lua_State* L, ClassRecord& derived, const ClassRecord& base);

// table[name] = C closure of `f` with the upvalue `fullName` (used in its error messages).
void SetFunction(lua_State* L, int tableRef, const char* name, lua_CFunction f, const std::string& fullName);
// As SetFunction, for a property's setter: its errors speak of a bad value for the property
// (IsSetter, in the setter's own call).
void SetSetter(lua_State* L, int tableRef, const char* name, lua_CFunction f, const std::string& fullName);
bool IsSetter(lua_State* L);

}  // namespace LuaBind
