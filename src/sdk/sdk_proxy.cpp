/*
 * Passes text messages on to a Lua function and the device identifier to ADManager. The module and
 * function are looked up anew for each message, so no Lua reference outlives a call.
 */
#include "sdk/sdk_proxy.hpp"

#include <lua.hpp>

#include "base/log.hpp"
#include "lua/lua_manager.hpp"
#include "luabind/call.hpp"
#include "luabind/script_exception.hpp"
#include "sdk/ad_manager.hpp"

namespace Core::SDK {

void SDKProxy::OnSDKMessage(const std::string& jsonParam) {
    Engine::Log::Info("SDKProxy OnSDKMessage:" + jsonParam);
    LuaBind::LuaState* state = Lua::LuaManager::Instance()->LuaState();
    if (!state) throw LuaBind::LuaScriptException("the Lua state was not created: its set-up failed");
    // The module is required before the lookup, so a global that its script defines already exists
    // when it is fetched.
    state->Require(LUA_MODULE);
    LuaBind::LuaFunction function(state->GetGlobal(LUA_FUNCTION));
    if (function.IsEmpty()) {
        Engine::Log::Warning(std::string("Lua function ") + LUA_FUNCTION + " not found (module \"" +
                             LUA_MODULE + "\"); the SDK message is dropped");
        return;
    }
    function.Call(jsonParam);
}

void SDKProxy::OnGetOAId(const std::string& id) {
    ADManager::Instance()->SetOAId(id);
}

void SDKProxy::OnGetOAIdMsg(const std::string& msg) {
    Engine::Log::Info("SDKProxy OnGetOAIdMsg:" + msg);
}

}  // namespace Core::SDK
