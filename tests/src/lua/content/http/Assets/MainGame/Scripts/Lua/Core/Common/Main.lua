-- HTTP from Lua against the test's loopback server (its address in KESTRUNE_TEST_URL).
local Main = {}

local base = os.getenv("KESTRUNE_TEST_URL")
local pending = 0
local beatFailed = false

local Client = { name = "client" }

function Client:OnHello(res, data, url)
    pending = pending - 1
    print(string.format("self %s %s %s %s", self.name, tostring(res), data, url))
end

local function expect(n)
    pending = pending + n
end

function Main.start()
    expect(4)
    Core.LuaHttpUtil.Get(base .. "/hello", Client.OnHello, Client)
    Core.LuaHttpUtil.Get(base .. "/hello", function(res, data, url)
        pending = pending - 1
        print(string.format("plain %s %s %s", tostring(res), data, url))
    end)
    Core.LuaHttpUtil.Post(base .. "/echo", "payload", function(res, data)
        pending = pending - 1
        print(string.format("post %s %s", tostring(res), data))
    end)
    Core.LuaHttpUtil.Get(base .. "/hello", function()
        pending = pending - 1
        error("callback boom")
    end)

    UpdateBeat:Add(function()
        if not beatFailed then
            beatFailed = true
            error("beat boom")
        end
        if pending == 0 then
            print("DONE")
            Core.EngineUtil.Quit()
        end
    end)
end

return Main
