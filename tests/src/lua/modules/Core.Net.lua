-- Core.Net: named remotes (a listening port of the test's in KESTRUNE_TEST_PORT).
local Unit = require("Test.Unit")
local test, eq, yes = Unit.test, Unit.assertEquals, Unit.assertTrue

test("remotes are registered, found and removed by name", function()
    local manager = Core.Net.RemoteManager.Instance
    local remote = manager:Register("unit.chat")
    eq(remote.Name, "unit.chat")
    yes(manager:Get("unit.chat") == remote, "found by name")
    yes(manager:Register("unit.chat") == remote, "the first registration wins")
    manager:UnRegister("unit.chat")
    eq(manager:Get("unit.chat"), nil)
end)

test("a remote without a connection only warns", function()
    local remote = Core.Net.Remote.New("unit.bare")
    remote:Connect("127.0.0.1", 1)
    remote:Dispose()
end)

test("a remote connects to a listening port", function()
    local port = tonumber(os.getenv("KESTRUNE_TEST_PORT"))
    if not port then Unit.skip("no port") end
    local manager = Core.Net.RemoteManager.Instance
    local remote = manager:Register("unit.connect")
    eq(remote.State, 0, "a new remote")
    remote:Connect("127.0.0.1", port)
    eq(remote.State, 1, "connecting")
    Unit.waitUntil(function() return remote.State == 2 end, 10, "the connected state")
    manager:UnRegister("unit.connect")
end)
