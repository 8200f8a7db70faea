#pragma once

#include <lua.hpp>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/value_kind.hpp"
#include "luabind/state_link.hpp"
#include "luabind/type_info.hpp"

namespace LuaBind {

class LuaState;
class LuaCallable;

// The Lua tables of one registered class (registry references).
struct ClassRecord {
    std::string fullName;
    int classTable = LUA_NOREF;
    int metatable = LUA_NOREF;  // of the instances
    int methods = LUA_NOREF, getters = LUA_NOREF, setters = LUA_NOREF;
    int staticGetters = LUA_NOREF, staticSetters = LUA_NOREF;
    // The set of what getmetatable() gives for instances of this class and of its derived classes
    // (each instance metatable's __metatable token): the fast methods' check of self.
    int accepted = LUA_NOREF;
    // Instances with properties need a function as __index; without, the methods table itself is
    // __index, which the VM looks up without a call.
    bool hasGetters = false;
    // The registration steps not yet applied to these tables (an index into StateData::pending), or -1.
    int pending = -1;
};

// A class registered but not yet set up in Lua: its tables exist (so a module lists it), its members
// are set by `steps` when a script first reaches it (its table, an instance pushed, a derived class
// set up), so that a state binds only the part of the API its game uses.
struct PendingClass {
    std::vector<std::function<void(lua_State*)>> steps;
    bool applied = false;
};

using Engine::ValueKind;

struct CallableKeyHash {
    std::size_t operator()(const std::pair<const void*, const void*>& k) const noexcept {
        return std::hash<const void*>()(k.first) * 31 + std::hash<const void*>()(k.second);
    }
};

// Per-state data of the binding layer, reachable from any lua_State of the state.
struct StateData {
    LuaState* owner = nullptr;
    std::shared_ptr<StateLink> link;
    bool started = false;
    int traceback = LUA_NOREF;    // the message handler of protected calls
    int objectCache = LUA_NOREF;  // identity -> userdata, weak values
    int sharedEq = LUA_NOREF;     // one __eq function for every class, so that any two objects compare
    int lockedToString = LUA_NOREF;
    int codegen = LUA_NOREF;                              // the Lua makers of __index / __newindex functions
    int waitingMeta = LUA_NOREF, waitingIds = LUA_NOREF;  // of classes not set up yet (class_tables.cpp)
    int fastCalls = LUA_NOREF;                            // the Lua side of the fast methods (fast_call.cpp)
    std::array<int, Engine::kValueKindCount> valueMetatables{};  // of the engine value types
    std::unordered_map<const TypeInfo*, ClassRecord> classes;
    std::deque<ClassRecord> libraries;  // the records of static libraries
    std::deque<PendingClass> pending;
    // One callable per (function, self) pair, so that delegates made from the same pair are equal.
    std::unordered_map<std::pair<const void*, const void*>, std::weak_ptr<LuaCallable>, CallableKeyHash>
        callables;
    std::size_t callablesPrunedAt = 64;
};

}  // namespace LuaBind
