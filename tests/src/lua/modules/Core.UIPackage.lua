-- Core.UIPackage: packages from the UI group (the Shop package of the test content).
local Unit = require("Test.Unit")
local test, eq, yes, raises = Unit.test, Unit.assertEquals, Unit.assertTrue, Unit.assertError

test("a package's component is created with its size and children", function()
    local manager = Core.UIPackage.UIPackageManager.Instance
    yes(manager == Core.UIPackage.UIPackageManager.GetInstance(), "one instance")
    local view = manager:CreateObject("Shop", "Main")
    eq({ view.name, view.width, view.height }, { "Main", 640, 360 })
    eq(view:GetChild("title").text, "Shop")
    eq(manager:CreateObject("Shop", "Nothing"), nil)
    view:Dispose()
end)

test("a missing package raises with its name", function()
    local manager = Core.UIPackage.UIPackageManager.Instance
    raises('UI package "Nope"', manager.LoadPackage, manager, "Nope")
end)

test("a loader created from Lua shows a packed texture", function()
    local loader = Core.UIPackage.UIPackageLoader.New()
    loader.url = "Assets/MainGame/RawResources/UIPanels/Shop_atlas0.png"
    yes(loader.hasContent, "content")
    loader:Dispose()
end)
