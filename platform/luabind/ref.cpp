/*
 * Keeps a Lua value in the registry through a shared cell that is not changed once built. Type,
 * hash and identity are recorded at construction, so equality often settles without touching Lua.
 */
#include "luabind/ref.hpp"

#include <functional>
#include <string_view>

#include "luabind/state.hpp"

namespace LuaBind {

namespace {
// Link() returns a reference, so an empty LuaRef needs a lasting null pointer to refer to.
const std::shared_ptr<StateLink> kNoLink;
}

LuaRef::Cell::~Cell() {
    link->Release(ref);
}

LuaRef::LuaRef(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return;
    auto cell = std::make_shared<Cell>();
    cell->link = LuaState::From(L).Link();
    cell->type = type;
    switch (type) {
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            cell->hash = std::hash<std::string_view>()(std::string_view(s, len));
            break;
        }
        case LUA_TNUMBER:
            cell->hash = std::hash<lua_Number>()(lua_tonumber(L, index));
            break;
        case LUA_TBOOLEAN:
            // Neither value is 0, the hash of an empty reference.
            cell->hash = lua_toboolean(L, index) ? 1 : 2;
            break;
        default:
            cell->identity = lua_topointer(L, index);
            cell->hash = std::hash<const void*>()(cell->identity);
            break;
    }
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack stays as it was.
    lua_pushvalue(L, index);
    cell->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    cell_ = std::move(cell);
}

const std::shared_ptr<StateLink>& LuaRef::Link() const noexcept {
    return cell_ ? cell_->link : kNoLink;
}

void LuaRef::Push(lua_State* L) const {
    if (!cell_ || !cell_->link->Alive()) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
}

bool operator==(const LuaRef& a, const LuaRef& b) {
    if (a.cell_ == b.cell_) return true;
    if (!a.cell_ || !b.cell_) return false;
    if (a.cell_->link != b.cell_->link || a.cell_->type != b.cell_->type || a.cell_->hash != b.cell_->hash) {
        return false;
    }
    // Objects compare by address, which works even after the state closes. Two separate references
    // to the string "a" go on to the raw comparison, as equal hashes do not prove equal values.
    if (a.cell_->identity || b.cell_->identity) return a.cell_->identity == b.cell_->identity;
    lua_State* L = a.State();
    if (!L) return false;
    a.Push(L);
    b.Push(L);
    bool equal = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return equal;
}

}  // namespace LuaBind
