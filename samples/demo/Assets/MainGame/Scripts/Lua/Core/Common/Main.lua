-- The demo game's main module: the host calls start() once after start-up.
local Counter = require("Core.Common.Counter")
local Fetcher = require("Core.Common.Fetcher")
local Clock = require("Core.Common.Clock")
local SDKProxy = require("Common.SDKProxy")
local Screen = require("Core.Common.Screen")
local Commands = require("Core.Common.Commands")

local Main = {}

local START_SOUND = "Assets/MainGame/Sounds/start.ogg"
local TICK_SOUND = "Assets/MainGame/Sounds/tick.wav"
-- Seconds after the start at which the timer plays its tick.
local TICK_AFTER = 0.8

-- Seconds a headless run lasts; a pending HTTP request may keep it going up to MAX_SECONDS.
local HEADLESS_SECONDS = 1.5
local MAX_SECONDS = 10

function Main.start()
    print(string.format("Demo game started: %s on %s", Core.EngineUtil.GetProductName(),
        Core.EngineUtil.GetRuntimePlatform()))

    Screen.Show()
    Commands.Register()

    local runs = Counter.Increment("Demo.RunCount")
    print(string.format("Demo run count: %d", runs))

    local cjson = require("cjson")
    print("Demo state: " .. cjson.encode({ runs = runs, sha1 = Core.Sha1Util.Compute("demo") }))

    local sounds = Core.Sound.SoundManager.Instance
    if sounds:PlaySound(START_SOUND, 1, 1) then
        print("Demo: playing " .. START_SOUND)
    end
    Clock.After(TICK_AFTER, TICK_AFTER, function() return true end, function()
        if sounds:PlaySound(TICK_SOUND, 0.8, 1) then
            print("Demo: playing " .. TICK_SOUND)
        end
    end)

    local url = os.getenv("KESTRUNE_DEMO_URL")
    local fetcher
    if url and url ~= "" then
        fetcher = Fetcher.New(url)
        fetcher:Start()
    else
        print("Demo: set KESTRUNE_DEMO_URL to make an HTTP request")
    end

    -- The platform SDKs (desktop stand-ins here): log in, then the built-in remote configuration; a
    -- logged-in player is offered a reward video.
    local sdk = Core.SDK.SDKManager.Instance
    local loginDone = false
    SDKProxy.handlers[101] = function(message)
        loginDone = true
        print(string.format("Demo logged in as %s (%s)", message.nickname, message.objectId))
        sdk:GetRemoteInfo(false)
        Core.SDK.ADManager.Instance:LoadAdVideo("Gold", 5)
    end
    SDKProxy.handlers[106] = function()
        loginDone = true
        print("Demo login failed")
    end
    SDKProxy.handlers[105] = function(message)
        print(string.format("Demo remote configuration: version %s, max version %s", message.versionCode,
            message.maxVersionCode))
    end
    SDKProxy.handlers[102] = function(message)
        print(string.format("Demo reward earned: %s", message.rewardName))
    end
    sdk:Login()

    if Engine.Application.isHeadless then
        Clock.After(HEADLESS_SECONDS, MAX_SECONDS, function()
            return (fetcher == nil or fetcher.done) and loginDone
        end, function()
            print("Demo game quits")
            Core.EngineUtil.Quit()
        end)
    end
end

return Main
