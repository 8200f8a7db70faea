/*
 * Drives the console through its Lua bindings: chunks register commands and user information in a
 * Lua state, and the tests then act from C++ through the command object or the controller. Lua
 * functions append what they received to the global table `calls`, which is joined into one string
 * so that order, arguments and number of calls are compared together. The fixture starts the
 * console before it binds the API, and shuts it down while the shared state is still open, since
 * that state is a member and closes with the fixture object.
 */
#include <gtest/gtest.h>

#include "console/controller/console.hpp"
#include "console/lua/lua_console.hpp"
#include "luabind/state.hpp"
#include "script_api/script_api.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

namespace Core {
namespace {

class LuaConsoleTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Console::Startup(R"({"startup": true})", nullptr, false);  // "startup": in a release build too
        Lua::BindConsoleApi(state);
        // `calls` has to be a global: a local would end with this chunk, and later chunks could
        // not reach it.
        state.DoString("calls = {}");
    }
    void TearDown() override {
        Console::Shutdown();
        RuntimeTest::TearDown();
    }
    void Run(const char* chunk) { state.DoString(chunk); }
    // Returns the chunk's result as text. lua_tostring gives null for nil, booleans and tables,
    // which becomes "", so chunks wrap such values in tostring. The text is copied before the pop
    // because Lua's pointer is only guaranteed while the value is on the stack.
    std::string Eval(const char* chunk) {
        LuaBind::LuaRef r = state.DoString(chunk);
        r.Push(state.L());
        std::string out = lua_tostring(state.L(), -1) ? lua_tostring(state.L(), -1) : "";
        lua_pop(state.L(), 1);
        return out;
    }
    bool Execute(const std::string& line) { return Console::GetCommand()->ExecuteCommand(line); }
    // Gives the newest line in the window's current view, whatever its kind, or "" when the view
    // is empty.
    std::string LastSystemLine() {
        const auto& logs = Console::Controller()->GetLogWindow().ViewLogs();
        return logs.Count() ? logs[logs.Count() - 1].text : "";
    }
    LuaBind::LuaState state;
};

TEST_F(LuaConsoleTest, TypedParametersWithAndWithoutSelf) {
    // obj:set has a hidden first parameter, self, which the table passed after the function fills.
    // "bare" counts its arguments with select("#"), which also counts nils, so its 0 shows that no
    // empty self is passed when the table is left out.
    Run(R"(
        local obj = { name = "obj" }
        function obj:set(count, pos) calls[#calls + 1] = self.name .. " " .. count .. " " .. pos.x .. "," .. pos.y .. "," .. pos.z end
        Core.LuaConsole.AddCommand("set", "sets", obj.set, obj, '[{"name":"count","type":"Int32"},{"name":"pos","type":"Vector3"}]')
        Core.LuaConsole.AddCommand("sum", "", function(list) local s = 0 for _, v in ipairs(list) do s = s + v end calls[#calls + 1] = "sum " .. s end, nil, '[{"name":"list","type":"Int32[]"}]')
        Core.LuaConsole.AddCommand("bare", "", function(...) calls[#calls + 1] = "bare " .. select("#", ...) end)
    )");
    EXPECT_TRUE(Execute("set 3 (1,2,3)"));
    EXPECT_TRUE(Execute("sum [1,2,3]"));
    EXPECT_TRUE(Execute("bare"));
    EXPECT_EQ(Eval("return table.concat(calls, ';')"), "obj 3 1,2,3;sum 6;bare 0");
    const Log::CommandInfo* info = Console::GetCommand()->FindInfo("set");
    ASSERT_NE(info, nullptr);
    // The names come from the JSON alone; self is not among them.
    EXPECT_EQ(info->parameterNames, (std::vector<std::string>{"count", "pos"}));
    EXPECT_FALSE(Execute("bare 1"));  // the parameter-count message instead
}

TEST_F(LuaConsoleTest, AnUnknownTypeNameLeavesTheCommandOut) {
    TestSupport::LogCapture log;
    // A bad type name is logged and the chunk goes on without an error, unlike the JSON object
    // further down, which raises one.
    Run(R"(Core.LuaConsole.AddCommand("cmd", "", function() end, nil, '[{"name":"n","type":"int"}]'))");
    EXPECT_EQ(log.CountContaining("GetParseType is null,name:int"), 1u);
    EXPECT_FALSE(Execute("cmd"));
    EXPECT_EQ(LastSystemLine(), "<color=#1afa29>can't find console command:cmd</color>");
    EXPECT_THROW(Run(R"(Core.LuaConsole.AddCommand("cmd", "", function() end, nil, '{"not":"an array"}'))"),
                 LuaBind::LuaScriptException);
}

TEST_F(LuaConsoleTest, RemoveNeedsTheSameFunctionAndTable) {
    // f, t1 and t2 are globals so that the later chunk removes with the very same function and
    // table; an equal but new table would be another key.
    Run(R"(
        t1, t2 = {}, {}
        function f() end
        Core.LuaConsole.AddCommand("a", "", f, t1)
        Core.LuaConsole.AddCommand("a", "", f, t1)
        Core.LuaConsole.RemoveCommand("a", f, t2)
        Core.LuaConsole.RemoveCommand("a", f, nil)
    )");
    EXPECT_NE(Console::GetCommand()->FindInfo("a"), nullptr);
    // One removal is enough although the command was added twice, so the repeated add left no
    // second entry behind.
    Run(R"(Core.LuaConsole.RemoveCommand("a", f, t1))");
    EXPECT_EQ(Console::GetCommand()->FindInfo("a"), nullptr);
}

TEST_F(LuaConsoleTest, ALuaErrorShowsWithItsTracebackAndTheStackStaysBalanced) {
    Run(R"(Core.LuaConsole.AddCommand("boom", "", function(n) error("boom " .. n) end, nil, '[{"name":"n","type":"Int32"}]'))");
    // Measured after the registration, so that only what the failing call leaves on the stack can
    // change it.
    int top = lua_gettop(state.L());
    Console::Controller()->ExecuteCommand("boom 7");
    EXPECT_EQ(lua_gettop(state.L()), top);
    std::string line = LastSystemLine();
    EXPECT_NE(line.find("Execute command error:"), std::string::npos) << line;
    // Searched for rather than compared whole, because Lua puts the chunk's position before the
    // message and the traceback follows it.
    EXPECT_NE(line.find("boom 7"), std::string::npos) << line;
    EXPECT_NE(line.find("stack traceback:"), std::string::npos) << line;
}

TEST_F(LuaConsoleTest, ConsoleClassInLua) {
    Run(R"(
        seen = {}
        Core.Console.SwitchEvent:Add(function(v) seen[#seen + 1] = tostring(v) end)
        Core.Console.AddCommand("ping", "pings", function(self) calls[#calls + 1] = "ping " .. self.tag end, { tag = "x" })
        Core.Console.AddUserInfo(function(self, map) map:Set("Gold", tostring(self.gold)) end, { gold = 12 })
    )");
    EXPECT_TRUE(Execute("ping"));
    EXPECT_EQ(Eval("return table.concat(calls, ';')"), "ping x");
    // The switch calls the Lua listener once with true, so `seen` joins to "true"; the other two
    // words are Visible and IsEnable.
    Console::Controller()->SetVisible(true);
    EXPECT_EQ(Eval("return table.concat(seen, ',') .. ' ' .. tostring(Core.Console.Visible) .. ' ' .. "
                   "tostring(Core.Console.IsEnable)"),
              "true true true");
    auto& user = *Console::Controller()->GetCustomWindow().Infos().at(0);
    EXPECT_EQ(user.ToString(), "Gold:12\n");
    Run(R"(Core.Console.Shutdown())");
    EXPECT_EQ(Console::Controller(), nullptr);
    // Without a console every entry point does nothing, without an error.
    Run(R"(
        Core.Console.AddCommand("late", "", function() end)
        Core.LuaConsole.AddCommand("late", "", function() end, nil, "")
        Core.Console.SwitchEvent:Add(function() end)
        assert(Core.Console.GetCommand() == nil)
        local ok, message = pcall(Core.Console.AddStaticCommands)
        assert(not ok and message:find("use Core.LuaConsole.AddCommand", 1, true), message)
        assert(Core.Console.Visible == false)
    )");
    // The scripts can start the console themselves, with a configuration text.
    Run(R"(Core.Console.Startup('{"startup": true, "maxLogNum": 7}'))");
    // Fatal on failure, since the next line dereferences the controller.
    ASSERT_NE(Console::Controller(), nullptr);
    EXPECT_EQ(Console::Controller()->GetLogWindow().MaxLogNum(), 7);
    Run(R"(Core.Console.Startup())");
    EXPECT_EQ(Console::Controller()->GetLogWindow().MaxLogNum(), 7);  // running: the same controller
}

// A state that closes (a restart) takes its user information with it: the console no longer calls its
// functions, and the next state's are the only ones shown.
TEST_F(LuaConsoleTest, AClosedStateTakesItsUserInformationWithIt) {
    TestSupport::LogCapture log;
    auto& custom = Console::Controller()->GetCustomWindow();
    // Held by pointer so that the test chooses when the state closes, while the fixture's own
    // state stays open beside it.
    auto first = std::make_unique<LuaBind::LuaState>();
    Lua::BindConsoleApi(*first);
    first->DoString(R"(
        gold = function(map) map:Set("Gold", "1") end
        Core.Console.AddUserInfo(gold)
        Core.Console.AddUserInfo(function(self, map) map:Set("Level", tostring(self.level)) end, { level = 3 })
    )");
    EXPECT_EQ(custom.UserInfoCount(), 2u);
    // Both functions fill the same section, in the order they were added, whether or not they take
    // a self table.
    EXPECT_EQ(custom.Infos().at(0)->ToString(), "Gold:1\nLevel:3\n");
    first.reset();
    EXPECT_EQ(custom.UserInfoCount(), 0u);
    // The section is still at index 0 after its providers have gone; it just has no Gold row.
    EXPECT_EQ(custom.Infos().at(0)->ToString().find("Gold"), std::string::npos);

    auto second = std::make_unique<LuaBind::LuaState>();
    Lua::BindConsoleApi(*second);
    // Removal without a table matches on the function value, so `level` is kept in a local and
    // only the Gold row is left.
    second->DoString(R"(
        Core.Console.AddUserInfo(function(map) map:Set("Gold", "2") end)
        local level = function(map) map:Set("Level", "4") end
        Core.Console.AddUserInfo(level)
        Core.Console.RemoveUserInfo(level)
    )");
    EXPECT_EQ(custom.Infos().at(0)->ToString(), "Gold:2\n");
    second.reset();
    EXPECT_EQ(custom.UserInfoCount(), 0u);
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(log.CountContaining("rror"), 0u);
}

}  // namespace
}  // namespace Core
