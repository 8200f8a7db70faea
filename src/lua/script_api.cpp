/*
 * Runs the binders of the subsystems one after another on the single state it is given.
 */
#include "lua/script_api.hpp"

namespace Core::Lua {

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
