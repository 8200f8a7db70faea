#pragma once

#include <lua.hpp>

#include <cstdint>
#include <memory>

#include "engine/object.hpp"
#include "luabind/type_info.hpp"

namespace LuaBind {

// How a userdata holds its object.
enum class Ownership : std::uint8_t {
    Engine,    // weakly: the engine owns it; use after destruction is an error
    Shared,    // shares ownership with the host
    Borrowed,  // neither: the host keeps the object alive for as long as Lua may see it
};

// The userdata of a host object in Lua.
struct Box {
    static constexpr std::uint64_t kMagic = 0x4b65737472756e65ull;
    std::uint64_t magic = kMagic;
    const TypeInfo* type = nullptr;
    void* ptr = nullptr;  // the object as `type`
    Ownership ownership = Ownership::Borrowed;
    std::weak_ptr<Engine::Object> weak;
    std::shared_ptr<void> owner;

    bool Destroyed() const noexcept;
};

// The Box at `index`, or nullptr when the value is not one. Inline: it is on every call's path.
inline Box* ToBox(lua_State* L, int index) noexcept {
    // Two API calls: lua_touserdata is null for everything but userdata, and a light userdata has
    // length 0, so the size check also keeps the magic read inside a full userdata of Box's size.
    auto* box = static_cast<Box*>(lua_touserdata(L, index));
    if (!box || lua_objlen(L, index) != sizeof(Box)) return nullptr;
    return box->magic == Box::kMagic ? box : nullptr;
}

// `box`'s object as `wanted` (walking registered bases), or nullptr when it is not one.
void* CastBox(const Box& box, const TypeInfo& wanted) noexcept;

// Pushes the userdata of an object; the same object always gives the same userdata while Lua holds it.
// Engine objects are pushed as their most derived registered type; a destroyed one pushes nil.
void PushEngineObject(lua_State* L, Engine::Object* object, const TypeInfo& staticType, void* asStatic);
void PushSharedObject(lua_State* L, std::shared_ptr<void> owner, void* ptr, const TypeInfo& type);
void PushBorrowedObject(lua_State* L, void* ptr, const TypeInfo& type);

// The object at `index` as `wanted`: nullptr for nil (or a destroyed engine object when
// `destroyedIsNil`); raises BindError for other values and, for self, destroyed objects.
void* CheckObject(lua_State* L, int index, const TypeInfo& wanted, bool destroyedIsNil);

// Pushes the instance metatable of `type` in this state (a plain one when the type is not registered).
void PushMetatable(lua_State* L, const TypeInfo& type);

}  // namespace LuaBind

namespace LuaBind {
struct ClassRecord;
// The record of `type` in L's state, with its instance metatable made (with __gc, __tostring, __eq).
ClassRecord& InstanceRecord(lua_State* L, const TypeInfo& type);
}  // namespace LuaBind

namespace LuaBind {
// The __eq of every instance metatable: identity of the objects.
int SharedEqFunction(lua_State* L);
// The __tostring of what getmetatable() gives for an instance: "locked".
int LockedToString(lua_State* L);
}  // namespace LuaBind
