// Core.Console, Core.LuaConsole and the console's information types in Lua.
#include <algorithm>
#include <new>
#include <vector>

#include "console/controller/console.hpp"
#include "console/controller/info_windows.hpp"
#include "console/lua/lua_console.hpp"
#include "luabind/class_builder.hpp"
#include "luastack/stack_check.hpp"
#include "script_api/script_api.hpp"

namespace Core::Lua {

namespace {

using LuaBind::LuaFunction;
using LuaBind::LuaTable;
// A script's information action: a function (and its self) that fills the map it is handed.
struct ScriptInfoAction {
    // The function and its self together are the key by which an entry is found again.
    LuaFunction luaFunction;
    LuaTable luaTable;
    // The very action handed to the console, kept because taking it out again needs this one and
    // not a newly built wrapper.
    Log::InfoAction host;
    const Log::ConsoleController* owner;  // the console it was added to; a later console starts afresh
};

// Wraps a script function as a host action. The closure holds its own copies of the function and
// self, so it does not depend on the caller's arguments outliving the call.
Log::InfoAction ToInfoAction(LuaFunction luaFunction, LuaTable luaTable) {
    return Log::InfoAction([luaFunction, luaTable](Log::InfoMap& map) {
        LuaBind::FunctionCall call(luaFunction);
        // With a self the script is called as func(self, map), without one as func(map).
        if (!luaTable.IsEmpty()) call.PushRef(luaTable);
        // Passed by address, so that the lines the script sets land in the map the host handed in.
        call.Push(&map);
        call.Invoke(0);
    });
}

// What AddUserInfo added in one Lua state, so that RemoveUserInfo with the same function and self finds
// it. The list lives in the state (a userdata in its registry): when the state closes (a restart under
// --watch), its collector drops the references and takes the actions out of the console they were
// added to, if that console still runs.
struct ScriptUserInfoList {
    std::vector<ScriptInfoAction> actions;
};
constexpr const char* kScriptUserInfosKey = "Core.Console.ScriptUserInfos";

// The __gc handler of the list's userdata; Lua passes the dying userdata as the only argument.
int CollectScriptUserInfos(lua_State* L) {
    auto* list = static_cast<ScriptUserInfoList*>(lua_touserdata(L, 1));
    // Entries added to a console other than the running one are skipped, as the running console
    // never received them.
    for (const ScriptInfoAction& entry : list->actions)
        if (entry.owner == Console::Controller()) Console::RemoveUserInfo(entry.host);
    // Lua owns and frees the memory block, so only the destructor is run here; a delete would free
    // it a second time. The destructor is what releases the entries' function and table
    // references.
    list->~ScriptUserInfoList();
    return 0;
}

// Returns the state's list and creates it on first use. Both paths leave the Lua stack as they
// found it.
ScriptUserInfoList& ScriptUserInfos(lua_State* L) {
    // On the first call the field is nil, for which lua_touserdata gives null, and the creation
    // below follows.
    lua_getfield(L, LUA_REGISTRYINDEX, kScriptUserInfosKey);
    auto* list = static_cast<ScriptUserInfoList*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (list) return *list;
    // Constructed in place inside memory that Lua allocates, which ties the list's lifetime to the
    // state.
    list = new (lua_newuserdata(L, sizeof(ScriptUserInfoList))) ScriptUserInfoList();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, LuaStack::Checked<CollectScriptUserInfos>);
    lua_setfield(L, -2, "__gc");
    // Pops the metatable and leaves the userdata on top for the registry store that follows.
    lua_setmetatable(L, -2);
    // The registry entry keeps the userdata reachable. Without it the collector could take the
    // list while the returned reference is still in use.
    lua_setfield(L, LUA_REGISTRYINDEX, kScriptUserInfosKey);
    return *list;
}

// Startup is called in three forms. One named function for each gives the Overloads binding below
// an unambiguous address per form.
void StartupDefault() {
    Console::Startup();
}
void StartupText(const std::string& jsonText, std::shared_ptr<Log::ISwitchTrigger> trigger) {
    Console::Startup(jsonText, std::move(trigger));
}
void StartupTrigger(std::shared_ptr<Log::ISwitchTrigger> trigger) {
    Console::Startup(std::move(trigger));
}

// Console.AddCommand(command, annotate, func [, self]): a command without parameters.
void AddCommand(const std::string& command, const std::string& annotate, LuaFunction luaFunction,
                LuaTable luaTable) {
    // No parameter description is passed, but the command takes the same route as one from
    // LuaConsole.AddCommand, so a single RemoveCommand serves both classes.
    LuaConsole::AddCommand(command, annotate, std::move(luaFunction), std::move(luaTable), std::nullopt);
}
void RemoveCommand(const std::string& command, LuaFunction luaFunction, LuaTable luaTable) {
    LuaConsole::RemoveCommand(command, std::move(luaFunction), std::move(luaTable));
}
void AddLuaCommand(const std::string& command, const std::string& annotate, LuaFunction luaFunction,
                   LuaTable luaTable, std::optional<std::string> jsonParameters) {
    LuaConsole::AddCommand(command, annotate, std::move(luaFunction), std::move(luaTable), jsonParameters);
}

// Adds a user-information function at most once per console and self. It does nothing when the
// function has no Lua state or no console is running.
void AddUserInfo(LuaFunction luaFunction, LuaTable luaTable) {
    lua_State* L = luaFunction.State();
    if (!L || !Console::Controller()) return;
    auto& actions = ScriptUserInfos(L).actions;
    const Log::ConsoleController* owner = Console::Controller();
    // Entries of an earlier console go first. Otherwise a script that adds its function again
    // after a console restart would match its old entry below and never reach the new console.
    std::erase_if(actions, [owner](const ScriptInfoAction& entry) { return entry.owner != owner; });
    // Both parts must match: the same function with another self is a separate entry, while an
    // exact repeat is ignored.
    for (const auto& entry : actions)
        if (entry.luaFunction == luaFunction && entry.luaTable == luaTable) return;
    // Stored before it is handed over, so the console and the list get the same action and a later
    // removal can name it.
    actions.push_back({luaFunction, luaTable, ToInfoAction(luaFunction, luaTable), owner});
    Console::AddUserInfo(actions.back().host);
}
void RemoveUserInfo(LuaFunction luaFunction, LuaTable luaTable) {
    lua_State* L = luaFunction.State();
    if (!L) return;
    auto& actions = ScriptUserInfos(L).actions;
    // The self must be the one given to AddUserInfo; a function added with a self is not found
    // when it is removed without one.
    auto it = std::find_if(actions.begin(), actions.end(), [&](const ScriptInfoAction& entry) {
        return entry.luaFunction == luaFunction && entry.luaTable == luaTable;
    });
    if (it == actions.end()) return;
    // Taken out of the console before the erase, which destroys the entry that host belongs to.
    Console::RemoveUserInfo(it->host);
    actions.erase(it);
}

// ConsoleItemInfo.New(title, func [, self [, expanded [, refreshInterval]]])
std::shared_ptr<Log::ConsoleItemInfo> NewItemInfo(const std::string& title, LuaFunction luaFunction,
                                                  LuaTable luaTable, std::optional<bool> expanded,
                                                  std::optional<float> refreshInterval) {
    // An empty function gives a section with an empty action instead of a wrapper that would call
    // nothing. Omitted options become not expanded and a refresh interval of 0.
    return std::make_shared<Log::ConsoleItemInfo>(
        title, luaFunction.IsEmpty() ? Log::InfoAction() : ToInfoAction(luaFunction, luaTable),
        expanded.value_or(false), refreshInterval.value_or(0));
}
void AddCustomItem(std::shared_ptr<Log::ConsoleItemInfo> info) {
    Console::AddCustomItem(std::move(info));
}

Log::Commander* GetCommand() {
    return Console::GetCommand();
}

// The forms that register methods of host classes take C++ objects and types, which a script cannot
// name: from Lua they say so and what to use instead.
#define KESTRUNE_NATIVE_ONLY(name)                                                                   \
    int name##FromLua(lua_State* L) {                                                                \
        return luaL_error(L, "Core.Console." #name                                                   \
                             " registers methods of host classes and cannot be called from Lua; "    \
                             "use Core.LuaConsole.AddCommand (or Core.Console.AddCommand) instead"); \
    }
// Each use defines a raw Lua function named with the suffix FromLua, bound by name further down.
// luaL_error does not return to its caller; the return only satisfies the signature. The functions
// hold no C++ locals whose destructors that jump could skip.
KESTRUNE_NATIVE_ONLY(AddInstanceCommand)
KESTRUNE_NATIVE_ONLY(AddInstanceCommands)
KESTRUNE_NATIVE_ONLY(AddStaticCommand)
KESTRUNE_NATIVE_ONLY(AddStaticCommands)
KESTRUNE_NATIVE_ONLY(RemoveInstanceCommand)
KESTRUNE_NATIVE_ONLY(RemoveStaticCommand)
KESTRUNE_NATIVE_ONLY(RemoveInstanceCommands)
KESTRUNE_NATIVE_ONLY(RemoveStaticCommands)
#undef KESTRUNE_NATIVE_ONLY

}  // namespace

// Binds the information types and the Commander before the Console functions that take or return
// them, then LuaConsole, which names Console as its base. Last it hooks the state up to the device
// page.
void BindConsoleApi(LuaBind::LuaState& state) {
    using LuaBind::ClassBuilder;
    ClassBuilder<Log::InfoMap>(state, "Core.Log", "InfoMap")
        .Doc("The key:value lines of a console section; a user-information function fills it.")
        .Method<&Log::InfoMap::Set>("Set")
        .Params("key, value")
        .Doc("Sets the line `key`:`value` (a later Set of the same key replaces the value).");
    ClassBuilder<Log::ConsoleItemInfo>(state, "Core.Log", "ConsoleItemInfo")
        .Doc("A titled section of key:value lines on the console's user page.")
        .Function<&NewItemInfo>("New")
        .Params("title, func: fun(map: Core.Log.InfoMap), self, expanded, refreshInterval")
        .Property<&Log::ConsoleItemInfo::Title>("Title");
    ClassBuilder<Log::Commander>(state, "Core.Log", "Commander")
        .Method<&Log::Commander::ExecuteCommand>("ExecuteCommand")
        .Params("text")
        .Doc("Runs a command line as if typed into the console; false when it did not run.");
    // The bound functions are mostly the wrappers above, which fit the console's C++ calls to the
    // arguments a script passes.
    ClassBuilder<Console>(state, "Core", "Console")
        .Constructor<>()
        .Function<&GetCommand>("GetCommand")
        .Doc("The developer console: commands, user information and custom sections.")
        .Overloads<&StartupDefault, &StartupText, &StartupTrigger>("Startup")
        .Params("jsonText, trigger")
        .Function<&Console::Shutdown>("Shutdown")
        .Function<&AddCommand>("AddCommand")
        .Params("command, annotate, func, self")
        .Doc("Adds the console command `command` (described by `annotate`) that calls func(self, ...).")
        .Function<&RemoveCommand>("RemoveCommand")
        .Params("command, func, self")
        .Function<&AddUserInfo>("AddUserInfo")
        .Params("func: fun(map: Core.Log.InfoMap), self")
        .Doc("Adds a function that fills the user page's \"User Information\" section.")
        .Function<&RemoveUserInfo>("RemoveUserInfo")
        .Params("func, self")
        .Function<&AddCustomItem>("AddCustomItem")
        .Params("info")
        .RawFunction("AddInstanceCommand", &AddInstanceCommandFromLua)
        .RawFunction("AddInstanceCommands", &AddInstanceCommandsFromLua)
        .RawFunction("AddStaticCommand", &AddStaticCommandFromLua)
        .RawFunction("AddStaticCommands", &AddStaticCommandsFromLua)
        .RawFunction("RemoveInstanceCommand", &RemoveInstanceCommandFromLua)
        .RawFunction("RemoveStaticCommand", &RemoveStaticCommandFromLua)
        .RawFunction("RemoveInstanceCommands", &RemoveInstanceCommandsFromLua)
        .RawFunction("RemoveStaticCommands", &RemoveStaticCommandsFromLua)
        .Property<&Console::IsEnable>("IsEnable")
        .Property<&Console::Visible>("Visible")
        .Event<&Console::SwitchEvent>("SwitchEvent")
        .Params("visible")
        .Doc("raised with the new visibility whenever the console opens or closes");
    // Its AddCommand takes a fifth argument, jsonParameters, which the Console form of the same
    // name lacks.
    ClassBuilder<LuaConsole>(state, "Core", "LuaConsole")
        .Base<Console>()
        .Constructor<>()
        .Function<&AddLuaCommand>("AddCommand")
        .Params("command, annotate, func, self, jsonParameters")
        .Doc(
            "Adds a console command whose typed parameters `jsonParameters` gives as "
            "'[{\"name\":\"count\",\"type\":\"Int32\"}]'.")
        .Function<&RemoveCommand>("RemoveCommand")
        .Params("command, func, self");
    // The device page's script heap figures come from this state.
    lua_pushvalue(state.L(), LUA_GLOBALSINDEX);
    // The reference serves as a handle on the state, not for the globals themselves: the provider
    // asks it whether the state still exists. It is taken while the table is on the stack, and the
    // pop then restores the balance.
    LuaBind::LuaRef globals(state.L(), -1);
    lua_pop(state.L(), 1);
    // The provider outlives this call, so it captures the reference by value and not the raw
    // lua_State pointer, which would dangle once the state closes.
    Log::DeviceWindow::SetScriptHeapProvider([globals]() -> std::int64_t {
        lua_State* L = globals.State();  // none once that state is closed
        // The heap size is never negative, so -1 can be told apart from a real figure.
        if (!L) return -1;
        // Lua reports whole kilobytes and the remaining bytes separately: 300 and 512 give 300 *
        // 1024 + 512 = 307712. The cast comes before the multiplication because a heap of 2 GiB,
        // 2097152 KB, would overflow a 32-bit int.
        return static_cast<std::int64_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    });
}

}  // namespace Core::Lua
