/*
 * Passes the engine's two frame callbacks to Lua functions looked up by name on every call, inside
 * a profiler scope and with script errors caught.
 */
#include "luabind/looper.hpp"

#include <lua.hpp>

#include "base/log.hpp"
#include "base/profiler.hpp"
#include "engine/time.hpp"
#include "luabind/call.hpp"
#include "luabind/state.hpp"

namespace LuaBind {

void LuaLooper::Update() {
    KESTRUNE_PROFILE_SCOPE("Lua UpdateBeat");
    Raise("Update", true);
}

void LuaLooper::LateUpdate() {
    KESTRUNE_PROFILE_SCOPE("Lua LateUpdateBeat");
    Raise("LateUpdate", false);
}

void LuaLooper::Raise(const char* function, bool withTime) {
    if (!state_) return;
    // Comes before the Started check, so dropped references are freed even while the state has not
    // started.
    state_->ReleasePending();
    if (!state_->Started()) return;
    lua_State* L = state_->L();
    int top = lua_gettop(L);
    lua_getglobal(L, "LuaBind");
    if (lua_istable(L, -1)) lua_getfield(L, -1, function);
    // Also covers a missing LuaBind table, since then the global's own value is on top.
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    int nargs = 0;
    if (withTime) {
        lua_pushnumber(L, Engine::Time::DeltaTime());
        lua_pushnumber(L, Engine::Time::UnscaledDeltaTime());
        nargs = 2;
    }
    try {
        ProtectedCall(L, nargs, 0);
    } catch (const LuaScriptException& e) {
        Engine::Log::Error(std::string("LuaScriptException: ") + e.what());
    }
    // Removes the LuaBind table left under the call, after success and error alike.
    lua_settop(L, top);
}

}  // namespace LuaBind
