-- The demo's developer-console commands. The console runs in debug builds (and where its
-- configuration says "startup"); without a running console these registrations do nothing.
local Screen = require("Core.Common.Screen")

local Commands = { spawned = 0, lastPosition = "none" }

-- demo.hello name:String -- greets on the demo screen.
function Commands.hello(name)
    local text = string.format("Hello, %s! (from the console)", name)
    if Screen.greeting then
        Screen.greeting.text = text
    end
    print("Demo console: " .. text)
end

-- demo.spawn count:Int32 pos:Vector3 -- counts spawned markers; the self table comes first.
function Commands:spawn(count, pos)
    if count < 0 then
        error("demo.spawn: count must not be negative, got " .. count)
    end
    self.spawned = self.spawned + count
    self.lastPosition = string.format("(%g, %g, %g)", pos.x, pos.y, pos.z)
    print(string.format("Demo console: spawned %d at %s, %d in all", count, self.lastPosition, self.spawned))
end

function Commands.Register()
    Core.LuaConsole.AddCommand("demo.hello", "greets on the demo screen", Commands.hello, nil,
        '[{"name": "name", "type": "String"}]')
    Core.LuaConsole.AddCommand("demo.spawn", "spawns markers at a position", Commands.spawn, Commands,
        '[{"name": "count", "type": "Int32"}, {"name": "pos", "type": "Vector3"}]')
    Core.Console.AddUserInfo(function(self, map)
        map:Set("Spawned", tostring(self.spawned))
        map:Set("Last Position", self.lastPosition)
    end, Commands)
    if Core.Console.IsEnable then
        print("Demo: console commands demo.hello and demo.spawn registered (open the console with `)")
    end
end

return Commands
