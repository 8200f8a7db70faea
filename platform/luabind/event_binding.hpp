#pragma once

#include <lua.hpp>

#include <string>
#include <type_traits>

#include "base/event.hpp"
#include "luabind/thunks.hpp"

namespace LuaBind {

// Events in Lua: reading the member gives an event object with Add(func [, self]) and
// Remove(func [, self]); the same function and self remove what they added.
//
// The member is an Engine::Event data member, a method or static function returning one by
// reference, or a pointer to a static Event.
template <typename T, auto E>
struct EventMember {
    using P = decltype(E);
    static constexpr bool kStatic = !std::is_member_pointer_v<P>;

    static auto& Get(void* self) {
        if constexpr (std::is_member_object_pointer_v<P>) {
            using C = typename MemberClass<P>::Class;
            return static_cast<C*>(static_cast<T*>(self))->*E;
        } else if constexpr (std::is_member_function_pointer_v<P>) {
            using C = typename FunctionTraits<P>::Class;
            return (static_cast<C*>(static_cast<T*>(self))->*E)();
        } else if constexpr (std::is_function_v<std::remove_pointer_t<P>>) {
            return E();
        } else {
            return *E;
        }
    }
    using Event = std::remove_cvref_t<decltype(Get(nullptr))>;
    using Handler = typename Event::Handler;
};

namespace EventDetail {

template <typename T, auto E>
typename EventMember<T, E>::Event& Resolve(lua_State* L) {
    if (!lua_istable(L, 1)) throw BindError::Type(1, "event");
    if constexpr (EventMember<T, E>::kStatic) {
        return EventMember<T, E>::Get(nullptr);
    } else {
        lua_rawgeti(L, 1, 1);
        int owner = lua_gettop(L);
        void* self = CheckObject(L, owner, TypeOf<T>(), false);
        if (!self) throw BindError::Type(owner, TypeOf<T>().name);
        lua_pop(L, 1);
        return EventMember<T, E>::Get(self);
    }
}

template <typename T, auto E>
typename EventMember<T, E>::Handler HandlerFromArgs(lua_State* L) {
    int got = lua_gettop(L) - 1;
    if (got < 1 || got > 2) throw BindError::Count(1, 2, got);
    if (lua_type(L, 2) != LUA_TFUNCTION) throw BindError::Type(2, "function");
    using Sig = typename DelegateSignature<typename EventMember<T, E>::Handler>::type;
    return DelegateFromStack<Sig>(L, 2, got == 2 ? 3 : 0);
}

// Add (adding) or Remove of the event object's handler.
template <typename T, auto E, bool adding>
int Change(lua_State* L) {
    return Guard(L, 1, [L] {
        auto& event = Resolve<T, E>(L);
        if constexpr (adding) {
            event.Add(HandlerFromArgs<T, E>(L));
        } else {
            event.Remove(HandlerFromArgs<T, E>(L));
        }
        return 0;
    });
}

// Pushes the metatable of this event's objects, made on first use and kept in the registry under the
// event's full name (unique: registrations are first-wins).
template <typename T, auto E>
void PushMetatable(lua_State* L, const std::string& fullName) {
    const std::string key = "LuaBind.event " + fullName;
    lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 2);
    lua_createtable(L, 0, 2);
    lua_pushlstring(L, (fullName + ":Add").data(), fullName.size() + 4);
    lua_pushcclosure(L, Change<T, E, true>, 1);
    lua_setfield(L, -2, "Add");
    lua_pushlstring(L, (fullName + ":Remove").data(), fullName.size() + 7);
    lua_pushcclosure(L, Change<T, E, false>, 1);
    lua_setfield(L, -2, "Remove");
    lua_setfield(L, -2, "__index");
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_setfield(L, -2, "__name");
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, key.c_str());
}

// The property getter of the event member: a small table holding the owner.
template <typename T, auto E>
int Get(lua_State* L) {
    constexpr bool isStatic = EventMember<T, E>::kStatic;
    return Guard(L, isStatic ? 0 : 1, [L] {
        if constexpr (!isStatic) CheckSelf<T>(L);
        std::string fullName = lua_tostring(L, lua_upvalueindex(1));
        lua_createtable(L, 1, 0);
        if constexpr (!isStatic) {
            lua_pushvalue(L, 1);
            lua_rawseti(L, -2, 1);
        }
        PushMetatable<T, E>(L, fullName);
        lua_setmetatable(L, -2);
        return 1;
    });
}

}  // namespace EventDetail

}  // namespace LuaBind
