-- The console: commands defined in Lua, run through the command line as typed ones are.
local Unit = require("Test.Unit")
local test, eq, yes = Unit.test, Unit.assertEquals, Unit.assertTrue

local function execute(line)
    return Core.Console.GetCommand():ExecuteCommand(line)
end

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

test("the console is running in a development build", function()
    yes(Core.Console.IsEnable, "enabled")
    yes(Core.Console.GetCommand() ~= nil, "a registry")
end)
