/*
 * Lets C++ delegates call Lua functions, and makes a delegate when its type is known only at run
 * time. CallableFromStack turns a function and optional self into a shared LuaCallable. Its calls
 * pass through Begin, which checks that Lua may run and lays out the stack, and then Run, which
 * makes the protected call and logs a Lua error. DelegateFactory keeps its makers in one table for
 * all Lua states.
 */
#include "luabind/delegate_factory.hpp"

#include <stdexcept>
#include <unordered_map>

#include "base/callback_label.hpp"
#include "base/log.hpp"
#include "base/profiler.hpp"
#include "luabind/callback_name.hpp"
#include "luabind/fast_call.hpp"
#include "luabind/state.hpp"
#include "luabind/state_data.hpp"

namespace LuaBind {

namespace {

std::unordered_map<std::type_index, DelegateFactory::Maker>& Makers() {
    // Created on first use, so static initialisers in other files can register types in whatever
    // order they run.
    static std::unordered_map<std::type_index, DelegateFactory::Maker> makers;
    return makers;
}

// What a failed callback was for: the open callback label, and where the function is defined when
// the state may be read ("button Canvas/Ok (Main.lua:12)", "Lua callback Main.lua:12").
std::string Where(lua_State* L, const LuaRef& function) {
    // Without a state the Lua stack must not be touched, so only the label is available. Begin
    // passes null for a call on another thread too.
    if (!L) {
        std::string label = Engine::CallbackLabel::Current();
        return label.empty() ? "Lua callback" : label;
    }
    function.Push(L);
    std::string name = CallbackName(L, -1);
    lua_pop(L, 1);
    return Engine::CallbackLabel::Current().empty() ? "Lua callback " + name : name;
}

void ReportError(const std::string& message, const std::string& where) {
    Engine::Log::ScriptErrorLine("LuaScriptException: " + message, where);
}

}  // namespace

lua_State* LuaCallable::Begin(int& top) const {
    lua_State* L = function_.State();
    if (!L) {
        ReportError("the Lua state of this callback is closed; the callback did not run",
                    Where(nullptr, function_));
        return nullptr;
    }
    if (InFastCall()) {
        ReportError("a Lua callback was invoked by a FastMethod (bind it with Method); it did not run",
                    Where(L, function_));
        return nullptr;
    }
    if (!function_.Link()->OnMainThread()) {
        ReportError("a Lua callback was invoked outside the main thread; it did not run",
                    Where(nullptr, function_));
        return nullptr;
    }
    StateLink& link = *function_.Link();
    link.ReleasePending();
    // Run and Invoke cut the stack back to this. With top = 5 the handler is at 6, the function at
    // 7 and self, if present, at 8, followed by the arguments.
    top = lua_gettop(L);
    lua_checkstack(L, 4);
    lua_rawgeti(L, LUA_REGISTRYINDEX, link.TracebackRef());
    function_.Push(L);
    if (self_) self_.Push(L);
    return L;
}

bool LuaCallable::Run(lua_State* L, int nargs, int nresults, int top) const {
    KESTRUNE_PROFILE_SCOPE_FOR("Lua callback", CallbackName(L, top + 2));
    // On success the handler and results stay on the stack for Invoke to read and clear.
    if (lua_pcall(L, nargs, nresults, top + 1) == 0) return true;
    {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        // Copied before the stack is cut back, since Lua may collect the string once nothing
        // refers to it.
        std::string message = s ? std::string(s, len) : std::string("(error object is not a string)");
        lua_settop(L, top);
        ReportError(message, Where(L, function_));
    }
    return false;
}

void LuaCallable::ReportBadResult(lua_State* L, const std::string& expected) const {
    ReportError("a Lua callback returned " + DescribeValue(L, -1) + ", " + expected + " expected",
                Where(L, function_));
}

std::shared_ptr<LuaCallable> CallableFromStack(lua_State* L, int funcIndex, int selfIndex) {
    if (lua_type(L, funcIndex) != LUA_TFUNCTION) return nullptr;
    bool hasSelf = selfIndex != 0 && !lua_isnoneornil(L, selfIndex);
    const void* self = hasSelf ? lua_topointer(L, selfIndex) : nullptr;
    auto make = [&] {
        return std::make_shared<LuaCallable>(LuaRef(L, funcIndex), hasSelf ? LuaRef(L, selfIndex) : LuaRef());
    };
    // A self that is not a reference type (a number, a string) has no identity to share by.
    if (hasSelf && !self) return make();

    StateData& data = LuaState::From(L).Data();
    std::pair<const void*, const void*> key{lua_topointer(L, funcIndex), self};
    // The slot is weak, so the table keeps no callable alive. A live callable holds its function
    // and self, so their addresses cannot be reused; once it is gone, a new object at an old
    // address finds an expired slot and gets a new callable.
    std::weak_ptr<LuaCallable>& slot = data.callables[key];
    if (auto existing = slot.lock()) return existing;
    auto callable = make();
    slot = callable;
    // Expired entries are swept only at the limit, which then becomes twice what is left, at least
    // 64: 100 entries give 200, 10 give 64. The slot is filled first so that the sweep keeps the
    // new entry.
    if (data.callables.size() >= data.callablesPrunedAt) {
        std::erase_if(data.callables, [](const auto& entry) { return entry.second.expired(); });
        data.callablesPrunedAt = std::max<std::size_t>(64, data.callables.size() * 2);
    }
    return callable;
}

std::shared_ptr<LuaCallable> CallableOf(const LuaRef& function, const LuaRef& self) {
    lua_State* L = function.State();
    if (!L || function.Type() != LUA_TFUNCTION) return nullptr;
    lua_checkstack(L, 2);
    function.Push(L);
    // Must leave one value even for an empty self, since the index -2 and the final pop count on
    // two.
    self.Push(L);
    auto callable = CallableFromStack(L, -2, self ? -1 : 0);
    lua_pop(L, 2);
    return callable;
}

void DelegateFactory::Add(std::type_index type, Maker maker) {
    // emplace keeps the first maker, so registering a type again does not replace it.
    Makers().emplace(type, maker);
}

bool DelegateFactory::IsRegistered(std::type_index type) {
    return Makers().count(type) != 0;
}

std::any DelegateFactory::Create(std::type_index type, const LuaRef& function, const LuaRef& self) {
    auto it = Makers().find(type);
    // Tested first, so an unknown type throws even when the function is empty.
    if (it == Makers().end()) {
        throw std::invalid_argument("no Lua delegate factory for " + std::string(type.name()));
    }
    if (function.Type() != LUA_TFUNCTION) return {};
    return it->second(function, self);
}

void DelegateFactory::Init() {
    // Lookup is by exact type: a delegate taking std::string by value would not find the const
    // std::string& entry below.
    Register<Engine::Delegate<void()>>();
    Register<Engine::Delegate<void(int)>>("value");
    Register<Engine::Delegate<void(const std::string&)>>("text");
    Register<Engine::Delegate<void(bool)>>("value");
    Register<Engine::Delegate<bool(int)>>("value");
    Register<Engine::Delegate<int(int, int)>>("a, b");
    Register<Engine::Delegate<int(int)>>("value");
    Register<Engine::Delegate<bool()>>();
}

}  // namespace LuaBind
