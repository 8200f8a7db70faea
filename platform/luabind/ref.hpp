#pragma once

#include <lua.hpp>

#include <cstddef>
#include <memory>

#include "luabind/state_link.hpp"

namespace LuaBind {

// A registry reference to one Lua value. Copies share the reference; it is freed when the last copy
// goes, safely from any thread and after the state closed (see StateLink). Empty for nil.
class LuaRef {
  public:
    LuaRef() = default;
    // References the value at `index` of L's stack (a nil makes an empty reference).
    LuaRef(lua_State* L, int index);

    bool IsEmpty() const noexcept { return !cell_; }
    explicit operator bool() const noexcept { return static_cast<bool>(cell_); }
    // The Lua type of the value (LUA_TNIL when empty).
    int Type() const noexcept { return cell_ ? cell_->type : LUA_TNIL; }
    // The state the value lives in, or nullptr when empty or when that state is closed.
    lua_State* State() const noexcept { return cell_ ? cell_->link->State() : nullptr; }
    const std::shared_ptr<StateLink>& Link() const noexcept;

    // Pushes the value onto L's stack; nil when empty or when the state is closed.
    void Push(lua_State* L) const;

    // Two references are equal when they refer to the same Lua value (raw equality); two empty ones
    // are equal. Main thread only.
    friend bool operator==(const LuaRef& a, const LuaRef& b);
    // Agrees with ==: tables, functions, userdata and threads hash by identity.
    std::size_t Hash() const noexcept { return cell_ ? cell_->hash : 0; }
    // The identity of a table, function, userdata or thread (lua_topointer); nullptr otherwise.
    const void* Identity() const noexcept { return cell_ ? cell_->identity : nullptr; }

  private:
    struct Cell {
        std::shared_ptr<StateLink> link;
        int ref = LUA_NOREF;
        int type = LUA_TNIL;
        const void* identity = nullptr;
        std::size_t hash = 0;
        ~Cell();
    };
    std::shared_ptr<const Cell> cell_;
};

}  // namespace LuaBind

template <>
struct std::hash<LuaBind::LuaRef> {
    std::size_t operator()(const LuaBind::LuaRef& r) const noexcept { return r.Hash(); }
};
