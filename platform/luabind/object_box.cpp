#include "luabind/object_box.hpp"
#include "luastack/stack_check.hpp"

#include <cstdint>
#include <new>
#include <string>
#include <typeinfo>

#include "engine/component.hpp"
#include "engine/node.hpp"
#include "luabind/bind_error.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/state.hpp"
#include "luabind/state_data.hpp"

namespace LuaBind {

namespace {

// Registry field of the object cache: identity key -> userdata, with weak values.
constexpr const char* kCacheField = "LuaBind.objects";

// Pushes the cache key of an object identity. Addresses are not pushed as light userdata: LuaJIT
// keeps 47 bits of one, and arm64 heap pointers may carry a tag in the top byte. Identities below
// 2^53 are exact as numbers; others become the 8 bytes of the address as a string.
void PushIdentityKey(lua_State* L, const void* identity) {
    const auto bits = reinterpret_cast<std::uintptr_t>(identity);
    if (bits < (std::uintptr_t{1} << 53)) {
        lua_pushnumber(L, static_cast<lua_Number>(bits));
    } else {
        lua_pushlstring(L, reinterpret_cast<const char*>(&bits), sizeof bits);
    }
}

// The identity under which an object is cached and compared.
const void* IdentityOf(const Box& box) noexcept {
    switch (box.ownership) {
        case Ownership::Engine:
            return box.type->toObject ? box.type->toObject(box.ptr) : box.ptr;
        case Ownership::Shared:
            return box.owner.get();
        case Ownership::Borrowed:
            break;
    }
    return box.ptr;
}

int BoxGc(lua_State* L) {
    if (Box* box = ToBox(L, 1)) box->~Box();
    return 0;
}

int BoxToString(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) return 0;
    {
        std::string text;
        if (box->ownership == Ownership::Engine) {
            if (box->Destroyed()) {
                text = "null";
            } else {
                // A component goes by its node's name.
                Engine::Object* object = box->type->toObject(box->ptr);
                auto* component = dynamic_cast<Engine::Component*>(object);
                const std::string& name =
                    component && component->GetNode() ? component->GetNode()->Name() : object->Name();
                text = name + " (" + box->type->name + ")";
            }
        } else if (box->type->toString) {
            text = box->type->toString(box->ptr);
        } else {
            text = box->type->name;
        }
        lua_pushlstring(L, text.data(), text.size());
    }
    return 1;
}

int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    lua_pushboolean(L, a && b && IdentityOf(*a) == IdentityOf(*b));
    return 1;
}

void PushCache(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kCacheField);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kCacheField);
}

// Looks `identity` up in the cache at -1; leaves the cached box on top and returns it, or returns
// nullptr leaving the stack as it was.
Box* FindCached(lua_State* L, const void* identity) {
    PushIdentityKey(L, identity);
    lua_rawget(L, -2);
    Box* box = ToBox(L, -1);
    if (!box) lua_pop(L, 1);
    return box;
}

// With the cache at -1: makes the userdata, caches it and leaves it on top in place of the cache.
Box* NewBox(lua_State* L, const void* identity, const TypeInfo& type) {
    Box* box = new (lua_newuserdata(L, sizeof(Box))) Box{};
    box->type = &type;
    PushMetatable(L, type);
    lua_setmetatable(L, -2);
    PushIdentityKey(L, identity);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
    return box;
}

}  // namespace

bool Box::Destroyed() const noexcept {
    return ownership == Ownership::Engine && (weak.expired() || type->toObject(ptr)->IsDestroyed());
}

void* CastBox(const Box& box, const TypeInfo& wanted) noexcept {
    const TypeInfo* t = box.type;
    void* p = box.ptr;
    while (t) {
        if (t == &wanted) return p;
        if (!t->base) break;
        p = t->toBase(p);
        t = t->base;
    }
    return nullptr;
}

void PushEngineObject(lua_State* L, Engine::Object* object, const TypeInfo& staticType, void* asStatic) {
    if (!object || object->IsDestroyed()) {
        lua_pushnil(L);
        return;
    }
    std::weak_ptr<Engine::Object> weak = object->weak_from_this();
    PushCache(L);
    if (Box* cached = FindCached(L, object)) {
        // A cached box of a destroyed object whose address was reused is replaced.
        if (cached->ownership == Ownership::Engine && !cached->weak.owner_before(weak) &&
            !weak.owner_before(cached->weak)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
    }
    const TypeInfo* type = &staticType;
    void* ptr = asStatic;
    if (const TypeInfo* dynamic = FindType(typeid(*object));
        dynamic && dynamic != type && dynamic->isEngineObject) {
        if (void* p = dynamic->fromObject(object)) {
            type = dynamic;
            ptr = p;
        }
    }
    Box* box = NewBox(L, object, *type);
    box->ptr = ptr;
    box->ownership = Ownership::Engine;
    box->weak = std::move(weak);
}

void PushSharedObject(lua_State* L, std::shared_ptr<void> owner, void* ptr, const TypeInfo& type) {
    PushCache(L);
    if (Box* cached = FindCached(L, owner.get())) {
        if (cached->ownership == Ownership::Shared && CastBox(*cached, type)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
    }
    const void* identity = owner.get();
    Box* box = NewBox(L, identity, type);
    box->ptr = ptr;
    box->ownership = Ownership::Shared;
    box->owner = std::move(owner);
}

void PushBorrowedObject(lua_State* L, void* ptr, const TypeInfo& type) {
    PushCache(L);
    if (Box* cached = FindCached(L, ptr)) {
        if (CastBox(*cached, type)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
    }
    Box* box = NewBox(L, ptr, type);
    box->ptr = ptr;
    box->ownership = Ownership::Borrowed;
}

void* CheckObject(lua_State* L, int index, const TypeInfo& wanted, bool destroyedIsNil) {
    Box* box = ToBox(L, index);
    if (!box && lua_isnoneornil(L, index)) return nullptr;
    void* p = box ? (box->type == &wanted ? box->ptr : CastBox(*box, wanted)) : nullptr;
    if (!p) throw BindError::Type(index, wanted.name);
    if (box->Destroyed()) {
        if (destroyedIsNil) return nullptr;
        throw BindError::Destroyed(index, box->type->name);
    }
    return p;
}

ClassRecord& InstanceRecord(lua_State* L, const TypeInfo& type) {
    StateData& data = LuaState::From(L).Data();
    ClassRecord& record = data.classes[&type];
    ApplyPending(L, record);  // an instance is about to reach Lua: its class must be set up
    if (record.metatable != LUA_NOREF) return record;
    if (record.fullName.empty()) record.fullName = type.name;
    lua_createtable(L, 0, 8);
    lua_pushcfunction(L, LuaStack::Checked<BoxGc>);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, LuaStack::Checked<BoxToString>);
    lua_setfield(L, -2, "__tostring");
    lua_rawgeti(L, LUA_REGISTRYINDEX, data.sharedEq);
    lua_setfield(L, -2, "__eq");
    lua_pushstring(L, record.fullName.c_str());
    lua_setfield(L, -2, "__name");
    // What getmetatable() gives: not the metatable itself, so scripts cannot change it; a table of its
    // own per class (a string would stop the JIT compiling getmetatable) that prints as "locked".
    lua_newtable(L);
    lua_createtable(L, 0, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, data.lockedToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushliteral(L, "locked");
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_createtable(L, 0, 1);
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    record.accepted = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_setfield(L, -2, "__metatable");
    record.metatable = luaL_ref(L, LUA_REGISTRYINDEX);
    return record;
}

void PushMetatable(lua_State* L, const TypeInfo& type) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, InstanceRecord(L, type).metatable);
}

int SharedEqFunction(lua_State* L) {
    return BoxEq(L);
}

int LockedToString(lua_State* L) {
    lua_pushliteral(L, "locked");
    return 1;
}

}  // namespace LuaBind
