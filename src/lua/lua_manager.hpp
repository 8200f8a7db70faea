#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/component_singleton.hpp"
#include "engine/object.hpp"
#include "lua/lua_file_loader.hpp"
#include "luabind/call.hpp"
#include "luabind/looper.hpp"
#include "luabind/lua_counters.hpp"
#include "luabind/state.hpp"

namespace Core::Lua {

// Owns the one Lua state: opens the native modules, binds the script API and drives the Lua per-frame
// loop from creation on; runs the game's main module only when StartLua is called.
class LuaManager : public ComponentSingleton<LuaManager> {
  public:
    static constexpr const char* MAIN_MODULE = "Core/Common/Main";
    static constexpr const char* GAME_SCRIPT_ROOT = "Assets/MainGame/Scripts/Lua";

    // Requires the main module and calls its "start" function. A Lua error (or a main module that does
    // not return a table) throws LuaBind::LuaScriptException with the Lua message and traceback.
    void StartLua();

    // What binds the state's API (the engine types, the script API, the delegate types): the start-up
    // sets it before the manager is made (Core::Lua::BindApi), since the script API lies above this
    // library. A manager made without one fails to start, saying so.
    using ApiBinder = void (*)(LuaBind::LuaState& state);
    static void SetApiBinder(ApiBinder binder) noexcept;

    LuaBind::LuaState* LuaState() const noexcept { return luaState.get(); }
    const LuaBind::LuaTable& LuaMain() const noexcept { return luaMain; }

  protected:
    void OnInitial() override;

  private:
    void OpenLibs();
    void Bind();

    std::vector<std::string> luaPaths;
    // The loader outlives the state: the state reads through it until it closes.
    std::unique_ptr<LuaFileLoader> luaFileLoader;
    std::unique_ptr<LuaBind::LuaState> luaState;
    // Declared after the state, so that it goes first: it reads the state.
    std::unique_ptr<LuaBind::LuaCounters> luaCounters;
    LuaBind::LuaTable luaMain;
    Engine::Handle<LuaBind::LuaLooper> loop;
};

}  // namespace Core::Lua
