-- The demo game's main module: the host calls start() once after start-up.
local Counter = require("Core.Common.Counter")
local Fetcher = require("Core.Common.Fetcher")
local Clock = require("Core.Common.Clock")

local Main = {}

-- Seconds a headless run lasts; a pending HTTP request may keep it going up to MAX_SECONDS.
local HEADLESS_SECONDS = 1.5
local MAX_SECONDS = 10

function Main.start()
    print(string.format("Demo game started: %s on %s", Core.EngineUtil.GetProductName(),
        Core.EngineUtil.GetRuntimePlatform()))

    local runs = Counter.Increment("Demo.RunCount")
    print(string.format("Demo run count: %d", runs))

    local cjson = require("cjson")
    print("Demo state: " .. cjson.encode({ runs = runs, sha1 = Core.Sha1Util.Compute("demo") }))

    local url = os.getenv("KESTRUNE_DEMO_URL")
    local fetcher
    if url and url ~= "" then
        fetcher = Fetcher.New(url)
        fetcher:Start()
    else
        print("Demo: set KESTRUNE_DEMO_URL to make an HTTP request")
    end

    if Engine.Application.isHeadless then
        Clock.After(HEADLESS_SECONDS, MAX_SECONDS, function()
            return fetcher == nil or fetcher.done
        end, function()
            print("Demo game quits")
            Core.EngineUtil.Quit()
        end)
    end
end

return Main
