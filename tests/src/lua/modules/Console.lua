-- The console: commands defined in Lua, run through the command line as typed ones are. A release build
-- runs it only once a configuration asks for it, as a shipping game that keeps its console does.
local Unit = require("Test.Unit")
local test, eq, yes = Unit.test, Unit.assertEquals, Unit.assertTrue

local function execute(line)
    return Core.Console.GetCommand():ExecuteCommand(line)
end

test("the console is running in a development build, and in a release build once configured to", function()
    if Core.EngineUtil.isDebugBuild then
        yes(Core.Console.IsEnable, "enabled")
        yes(Core.Console.GetCommand() ~= nil, "a registry")
        return
    end
    yes(not Core.Console.IsEnable, "off in a release build")
    eq(Core.Console.GetCommand(), nil, "no registry")
    Core.LuaConsole.AddCommand("unit.early", "", function() end)  -- no effect, and no error
    Core.Console.Startup('{"startup": true}')
    yes(Core.Console.IsEnable, "enabled by its configuration")
    yes(Core.Console.GetCommand() ~= nil, "a registry")
    yes(not execute("unit.early"), "a command added while it was off is not there")
end)

test("a Lua command runs with typed arguments", function()
    local seen
    local function add(a, b) seen = a + b end
    Core.LuaConsole.AddCommand("unit.add", "adds two numbers", add, nil,
        '[{"name": "a", "type": "Int32"}, {"name": "b", "type": "Int32"}]')
    yes(execute("unit.add 2 3"), "executed")
    eq(seen, 5)
    yes(not execute("unit.add two 3"), "a word for a number is refused")
    Core.LuaConsole.RemoveCommand("unit.add", add)
    seen = nil
    execute("unit.add 2 3")
    eq(seen, nil, "removed")
end)

test("a command with a self table runs on it", function()
    local counter = { n = 0 }
    function counter:bump(by) self.n = self.n + by end
    Core.LuaConsole.AddCommand("unit.bump", "", counter.bump, counter, '[{"name": "by", "type": "Int32"}]')
    execute("unit.bump 4")
    execute("unit.bump 1")
    eq(counter.n, 5)
    Core.LuaConsole.RemoveCommand("unit.bump", counter.bump, counter)
end)
