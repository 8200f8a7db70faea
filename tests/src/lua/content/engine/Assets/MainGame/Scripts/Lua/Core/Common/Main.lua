-- Engine types from scripts: input, screen, application, nodes, bundles, scenes and waiting coroutines.
local Check = require("Test.Check")
local check = Check.check

local Main = {}

function Main.start()
    local Input, KeyCode = Engine.Input, Engine.KeyCode
    check("key codes", KeyCode.Space == 32 and KeyCode.A == 97 and KeyCode.LeftShift == 304)
    check("input", Input.GetKey(KeyCode.Space) == false and Input.GetKeyDown(99999) == false
        and Input.inputString == "" and Input.touchCount == 0 and #Input.touches == 0
        and getmetatable(Input.mousePosition) == Engine.Vector3.metatable)
    local Screen = Engine.Screen
    check("screen", Screen.width > 0 and Screen.height > 0 and Screen.dpi >= 0
        and Screen.safeArea.width > 0 and type(Screen.orientation) == "number")
    local App = Engine.Application
    check("application", App.platform == "Linux" and App.streamingAssetsPath ~= ""
        and type(App.persistentDataPath) == "string")

    check("built-in resources", Engine.Resources.LoadText("no/such/text") == nil
        and type(Engine.Resources.List("Log")) == "table")

    local a = Engine.Node.New("ApiA")
    local b = Engine.Node.New("ApiB", a)
    check("hierarchy", b.parent == a and #a.children == 1 and a.children[1] == b and b:IsChildOf(a)
        and b.root == a and Engine.Node.Find("ApiB") == b and a.sceneName ~= "")
    b.eulerAngles = Vector3.New(0, 90, 0)
    check("transform", math.abs(b.eulerAngles.y - 90) < 1e-3 and b.lossyScale == Vector3.New(1, 1, 1))
    b:SetParent(nil)
    check("set parent", b.parent == nil and #a.children == 0)
    local copy = Engine.Node.Instantiate(a)
    check("instantiate", copy ~= a and copy.name:find("ApiA", 1, true) ~= nil and type(a.components) == "table")

    local manifest = App.streamingAssetsPath .. "/Linux/Lua/2102322454.ab"
    local bundle = Engine.AssetBundle.LoadFromFile(manifest)
    local text = bundle and bundle:LoadAsset("Lua_Manifest.txt")
    check("bundle", bundle ~= nil and bundle:Contains("Lua_Manifest.txt")
        and text ~= nil and text.text:find("Assets/MainGame/Scripts/Lua/Core/Common/Main.lua", 1, true) ~= nil)
    bundle:Unload(false)
    check("missing bundle", Engine.AssetBundle.LoadFromFile(manifest .. ".none") == nil)
    check("unknown scene", Engine.SceneManager.LoadScene("NoSuchScene") == false
        and Engine.SceneManager.LoadSceneAsync("NoSuchScene") == nil
        and type(Engine.SceneManager.activeSceneName) == "string")

    check("wait outside", not pcall(coroutine.wait, 1))
    coroutine.start(function()
        local first = Engine.Time.frameCount
        coroutine.step()
        local stepped = Engine.Time.frameCount - first
        coroutine.wait(0.05)
        local waited = Engine.Time.frameCount - first
        check("coroutine step", stepped == 1)
        check("coroutine wait", waited == 4)
        coroutine.start(function() error("coroutine boom") end)
        local stoppedRan = false
        local co = coroutine.start(function() coroutine.step() stoppedRan = true end)
        coroutine.stop(co)
        coroutine.step(2)
        check("coroutine stop", not stoppedRan)
        print("DONE")
        Core.EngineUtil.Quit()
    end)
end

return Main
