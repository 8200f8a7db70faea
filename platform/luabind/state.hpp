#pragma once

#include <lua.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "luabind/ref.hpp"
#include "luabind/state_link.hpp"

namespace LuaBind {

struct StateData;

// The one Lua state of the host: LuaJIT with its standard libraries, the binding layer's metatables,
// the object cache and the script searcher in package.loaders. Main thread only (the thread that
// created it). Closing it (destruction) leaves every reference and delegate made from it inert.
class LuaState {
  public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* L() const noexcept { return L_; }
    // The binding state a lua_State (or a coroutine of it) belongs to. Throws for a foreign state.
    static LuaState& From(lua_State* L);
    const std::shared_ptr<StateLink>& Link() const noexcept;
    StateData& Data() noexcept { return *data_; }

    // Stack and registry helpers.
    int GetTop() const { return lua_gettop(L_); }
    void SetTop(int top) { lua_settop(L_, top); }
    // Pushes registry[name] (for example "_LOADED", the loaded-modules table).
    void GetRegistryField(const char* name) { lua_getfield(L_, LUA_REGISTRYINDEX, name); }
    // t[name] = top of the stack, where t is the table at `index`; pops the value.
    void SetField(int index, const char* name) { lua_setfield(L_, index, name); }
    // Calls a native library's open function; leaves its first result on the stack. Throws
    // LuaScriptException when the opener fails.
    void OpenLib(lua_CFunction open);

    // Runs the binding layer's runtime script, read through the script source, once.
    void Start();
    bool Started() const noexcept;

    // require(name) in protected mode; its result (empty for nil). Throws LuaScriptException.
    LuaRef Require(std::string_view name);
    // Runs a script read through the script source by file name; its first result.
    LuaRef DoFile(const std::string& fileName);
    // Runs a chunk of Lua source; its first result. `chunkName` shows in errors ("=name" or "@file").
    LuaRef DoString(std::string_view chunk, const std::string& chunkName = "=chunk");
    // The global (or dotted path such as "Core.Net") as a reference; empty when absent.
    LuaRef GetGlobal(std::string_view path);

    // Frees references that other threads dropped. The loop component calls it every frame.
    void ReleasePending() noexcept;

  private:
    // Calls the function below `nargs` arguments; its first result, with the stack back at `top`.
    LuaRef CallForResult(int top, int nargs);

    lua_State* L_;
    std::unique_ptr<StateData> data_;
};

}  // namespace LuaBind
