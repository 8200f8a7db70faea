-- Core.FS: the content groups' managers.
local Unit = require("Test.Unit")
local test, eq, yes, raises = Unit.test, Unit.assertEquals, Unit.assertTrue, Unit.assertError

test("the resources manager is one instance with one manager per group", function()
    local rm = Core.FS.ResourcesManager.Instance
    yes(rm ~= nil and rm == Core.FS.ResourcesManager.GetInstance(), "one instance")
    yes(rm:Get("Lua") ~= nil, "the Lua group")
    yes(rm:Get("UI") == rm:Get("UI") and rm:Get("UI") ~= rm:Get("Lua"), "one manager per group")
end)

test("a group that was not packed raises with its name", function()
    local rm = Core.FS.ResourcesManager.Instance
    raises("NoSuchGroup", rm.Get, rm, "NoSuchGroup")
end)

test("scripts load through the Lua group by module name", function()
    eq(require("Test.Unit"), Unit)
    raises("No%.Such%.Module", require, "No.Such.Module")
end)
