#include "lua/lua_manager.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/node.hpp"
#include "lua/lua_helper.hpp"
#include "lua/lua_print.hpp"
#include "luabind/native_modules.hpp"
#include "luabind/runtime_script.hpp"
#include "luabind/script_exception.hpp"

namespace Core::Lua {

void LuaManager::OnInitial() {
    luaPaths = {GAME_SCRIPT_ROOT, LuaBind::RuntimeScriptRoot()};
    luaFileLoader = std::make_unique<LuaFileLoader>(luaPaths);
    luaState = std::make_unique<LuaBind::LuaState>();
    luaCounters = std::make_unique<LuaBind::LuaCounters>(luaState->L());
    OpenLibs();
    Bind();
    loop = Engine::Handle<LuaBind::LuaLooper>(GetNode()->AddComponent<LuaBind::LuaLooper>());
    loop.Get()->SetLuaState(luaState.get());
    luaState->SetTop(0);
    luaState->Start();
}

// "pb", "struct", "lpeg", then "cjson" and "cjson.safe" into the loaded-modules table, so that
// require finds them before any script touched the search path; print also into the engine log.
void LuaManager::OpenLibs() {
    LuaBind::OpenNativeModules(*luaState);
    InstallPrint(*luaState);
}

namespace {
LuaManager::ApiBinder apiBinder = nullptr;
}  // namespace

void LuaManager::SetApiBinder(ApiBinder binder) noexcept {
    apiBinder = binder;
}

void LuaManager::Bind() {
    // The script API sits above every subsystem, this manager among them: it is handed in, not linked.
    if (!apiBinder)
        throw std::logic_error("the Lua manager has no script API to bind: call SetApiBinder first");
    apiBinder(*luaState);
}

void LuaManager::StartLua() {
    // A set-up that failed part-way leaves the manager registered but without a state.
    if (!luaState) throw LuaBind::LuaScriptException("the Lua state was not created: its set-up failed");
    try {
        luaMain = LuaBind::LuaTable(luaState->Require(MAIN_MODULE));
    } catch (const LuaBind::LuaScriptException& e) {
        // A game without its main module gets told what to add, not a Lua traceback.
        if (std::string_view(e.what()).starts_with(std::string("module '") + MAIN_MODULE + "' not found")) {
            throw LuaBind::LuaScriptException(
                std::string("the game's main module is not in the content: the \"Lua\" group has no ") +
                GAME_SCRIPT_ROOT + "/" + MAIN_MODULE +
                ".lua; add it, with a function \"start\", and pack the game again");
        }
        throw;
    }
    if (luaMain.IsEmpty()) {
        throw LuaBind::LuaScriptException(std::string("module \"") + MAIN_MODULE +
                                          "\" did not return a table");
    }
    luaMain.Call("start");
}

}  // namespace Core::Lua
