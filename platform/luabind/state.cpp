#include "luabind/state.hpp"
#include "luastack/stack_check.hpp"

#include <stdexcept>
#include <string>

#include "base/log.hpp"
#include "base/profiler.hpp"
#include "luabind/c_stack_guard.hpp"
#include "luabind/call.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/fast_call.hpp"
#include "luabind/lua_sampler.hpp"
#include "luabind/object_box.hpp"
#include "luabind/runtime_script.hpp"
#include "luabind/script_exception.hpp"
#include "luabind/script_loader.hpp"
#include "luabind/state_data.hpp"
#include "luabind/traceback.hpp"
#include "luabind/value_types.hpp"

namespace LuaBind {

namespace {

// Registry field holding a full userdata with the LuaState pointer (a key, not an address, so that
// nothing depends on pointers fitting LuaJIT's light userdata).
constexpr const char* kStateField = "LuaBind.state";

// The last state looked up on this thread: From() is on the path of most conversions.
thread_local lua_State* lastL = nullptr;
// Written together with lastL, so a match on lastL means this pointer belongs to that state.
thread_local LuaState* lastState = nullptr;

// An error value as text: a string as it is, else its __tostring, else what type it is.
std::string ErrorText(lua_State* L, int index) {
    std::size_t len = 0;
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        const char* s = lua_tolstring(L, index, &len);
        return {s, len};
    }
    if (luaL_callmeta(L, index, "__tostring")) {
        const char* s = lua_tolstring(L, -1, &len);
        std::string text = s ? std::string(s, len) : std::string("(error object's __tostring gave no text)");
        lua_pop(L, 1);
        return text;
    }
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

// Message handler of protected calls: the error as text plus the game's part of the traceback.
int Traceback(lua_State* L) {
    PushGameTraceback(L, L, ErrorText(L, 1), 1);
    return 1;
}

// LuaBind.Traceback([thread,] message [, level]): as debug.traceback, with only the game's frames; as
// a message handler it turns any error value into text.
int TracebackFunction(lua_State* L) {
    lua_State* L1 = lua_type(L, 1) == LUA_TTHREAD ? lua_tothread(L, 1) : L;
    const int arg = L1 == L ? 1 : 2;
    const int level = static_cast<int>(luaL_optinteger(L, arg + 1, L1 == L ? 1 : 0));
    PushGameTraceback(L, L1, ErrorText(L, arg), level);
    return 1;
}

// LuaBind.ReportError(message [, where]): logs an error caught by the runtime script (its events'
// handlers, started coroutines); `where` says what the failed code was for.
int ReportError(lua_State* L) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, 1, &len);
    const char* where = luaL_optstring(L, 2, "Lua event handler");
    Engine::Log::ScriptErrorLine(
        "LuaScriptException: " + (s ? std::string(s, len) : std::string(luaL_typename(L, 1))), where);
    return 0;
}

int RegistryRef(lua_State* L, lua_CFunction f) {
    lua_pushcfunction(L, f);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

LuaState::LuaState() : L_(luaL_newstate()), data_(std::make_unique<StateData>()) {
    if (!L_) throw std::runtime_error("cannot create a Lua state (out of memory)");
    luaL_openlibs(L_);
    InstallCStackGuards(L_);
    data_->owner = this;
    data_->link = std::make_shared<StateLink>(L_);
    *static_cast<LuaState**>(lua_newuserdata(L_, sizeof(LuaState*))) = this;
    lua_setfield(L_, LUA_REGISTRYINDEX, kStateField);

    data_->traceback = RegistryRef(L_, LuaStack::Checked<Traceback>);
    data_->link->TracebackRef(data_->traceback);
    data_->sharedEq = RegistryRef(L_, LuaStack::Checked<SharedEqFunction>);
    data_->lockedToString = RegistryRef(L_, LuaStack::Checked<LockedToString>);
    InstallClassTables(L_, *data_);
    InstallFastCalls(L_, *data_);
    RegisterValueTypes(L_, *data_);
    InstallScriptSearcher(L_);

    lua_newtable(L_);
    lua_pushcfunction(L_, LuaStack::Checked<ReportError>);
    lua_setfield(L_, -2, "ReportError");
    lua_pushcfunction(L_, LuaStack::Checked<TracebackFunction>);
    lua_setfield(L_, -2, "Traceback");
    lua_setglobal(L_, "LuaBind");
    LuaSampler::StateOpened(L_);
}

LuaState::~LuaState() {
    if (lastState == this) {
        lastL = nullptr;
        lastState = nullptr;
    }
    LuaSampler::StateClosing(L_);
    data_->link->Close();
    lua_close(L_);
}

LuaState& LuaState::From(lua_State* L) {
    if (L == lastL) return *lastState;
    // Coroutines share the registry with their main thread, so the lookup finds the same LuaState
    // from either.
    lua_getfield(L, LUA_REGISTRYINDEX, kStateField);
    auto* slot = lua_type(L, -1) == LUA_TUSERDATA ? static_cast<LuaState**>(lua_touserdata(L, -1)) : nullptr;
    LuaState* state = slot ? *slot : nullptr;
    lua_pop(L, 1);
    if (!state) throw std::logic_error("this Lua state was not created by the binding layer");
    // Only a state's main thread is cached: a coroutine may be collected and its address reused.
    if (L == state->L_) {
        lastL = L;
        lastState = state;
    }
    return *state;
}

const std::shared_ptr<StateLink>& LuaState::Link() const noexcept {
    return data_->link;
}

void LuaState::OpenLib(lua_CFunction open) {
    lua_pushcfunction(L_, open);
    ProtectedCall(L_, 0, 1);
}

bool LuaState::Started() const noexcept {
    return data_->started;
}

void LuaState::Start() {
    if (data_->started) return;
    DoFile(kRuntimeScriptName);
    // Set after the script succeeds: if it throws, Started() stays false and a later Start() runs
    // it again.
    data_->started = true;
}

LuaRef LuaState::DoFile(const std::string& fileName) {
    ScriptLoader* loader = ScriptLoader::Current();
    if (!loader) throw LuaScriptException("no script source to read '" + fileName + "' from");
    std::vector<std::uint8_t> bytes = loader->ReadFile(fileName);
    if (bytes.empty()) throw LuaScriptException("cannot read the script '" + WithLuaSuffix(fileName) + "'");
    int top = lua_gettop(L_);
    LoadScript(L_, bytes, fileName);
    return CallForResult(top, 0);
}

LuaRef LuaState::DoString(std::string_view chunk, const std::string& chunkName) {
    int top = lua_gettop(L_);
    // Text only: a string from outside (the console's input) must not run as unverified bytecode.
    if (luaL_loadbufferx(L_, chunk.data(), chunk.size(), chunkName.c_str(), "t") != 0) {
        std::string message = lua_tostring(L_, -1);
        lua_settop(L_, top);
        throw LuaScriptException(message);
    }
    return CallForResult(top, 0);
}

LuaRef LuaState::Require(std::string_view name) {
    KESTRUNE_PROFILE_SCOPE_FOR("Lua require", name);
    int top = lua_gettop(L_);
    lua_getglobal(L_, "require");
    lua_pushlstring(L_, name.data(), name.size());
    return CallForResult(top, 1);
}

// Callers record top before pushing the function. For Require with a top of 3, function and name
// make 5, the single result leaves 4, and settop goes back to 3 after the LuaRef has taken the
// value.
LuaRef LuaState::CallForResult(int top, int nargs) {
    ProtectedCall(L_, nargs, 1);
    LuaRef result(L_, -1);
    lua_settop(L_, top);
    return result;
}

LuaRef LuaState::GetGlobal(std::string_view path) {
    int top = lua_gettop(L_);
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    // One slot holds the current value: for "Core.Net" it is the globals table, then Core, then
    // Core.Net. An empty path gives the globals table itself.
    while (!path.empty()) {
        std::size_t dot = path.find('.');
        std::string_view part = path.substr(0, dot);
        // A step into something other than a table ends the walk, so "Core.Net" is empty when Core
        // is nil.
        if (!lua_istable(L_, -1)) {
            lua_settop(L_, top);
            return {};
        }
        lua_pushlstring(L_, part.data(), part.size());
        lua_gettable(L_, -2);
        lua_remove(L_, -2);
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    LuaRef result(L_, -1);
    lua_settop(L_, top);
    return result;
}

void LuaState::ReleasePending() noexcept {
    data_->link->ReleasePending();
}

}  // namespace LuaBind
