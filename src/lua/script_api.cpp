#include "lua/script_api.hpp"

#include "engine/application.hpp"
#include "luabind/class_builder.hpp"

namespace Core::Lua {

void BindScriptApi(LuaBind::LuaState& state) {
    BindCoreApi(state);
    BindContentApi(state);
    BindNetApi(state);
    BindSdkApi(state);
    BindSoundApi(state);
    BindUIPackageApi(state);
    // Lets scripts tell a headless run (tests, CI) from a windowed one.
    LuaBind::Library(state, "Engine", "Application").Property<&Engine::Application::IsHeadless>("isHeadless");
}

}  // namespace Core::Lua
