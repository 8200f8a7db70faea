/*
 * Fills a Lua state in a fixed order: engine value types, then the host classes subsystem by
 * subsystem, and last the delegate factory, which is initialised before its delegate type is
 * registered.
 */
#include "script_api/script_api.hpp"

#include "lua/lua_helper.hpp"
#include "luabind/delegate_factory.hpp"
#include "luabind/engine_types.hpp"

namespace Core::Lua {

void BindApi(LuaBind::LuaState& state) {
    LuaBind::RegisterEngineTypes(state);
    BindScriptApi(state);
    LuaBind::DelegateFactory::Init();
    LuaBind::DelegateFactory::Register<HttpCompletedAction>("ok, text, url");
}

void BindScriptApi(LuaBind::LuaState& state) {
    BindCoreApi(state);
    BindEngineApi(state);
    BindContentApi(state);
    BindNetApi(state);
    BindSdkApi(state);
    BindSoundApi(state);
    BindUIPackageApi(state);
    BindConsoleApi(state);
}

}  // namespace Core::Lua
