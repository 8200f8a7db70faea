-- Engine: value types, nodes, time, screen and the application's facts.
local Unit = require("Test.Unit")
local test, eq, yes, raises = Unit.test, Unit.assertEquals, Unit.assertTrue, Unit.assertError

test("vectors add, scale and measure", function()
    local v = Engine.Vector3.New(1, 2, 3) + Engine.Vector3.New(1, 1, 1)
    eq({ v.x, v.y, v.z }, { 2, 3, 4 })
    local scaled = Engine.Vector3.New(1, 0, 0) * 2
    eq(scaled.x, 2)
end)

test("colours keep their channels", function()
    local c = Engine.Color.New(1, 0.5, 0, 1)
    eq({ c.r, c.g, c.b, c.a }, { 1, 0.5, 0, 1 })
end)

test("nodes are created under a parent, found by name and destroyed", function()
    local parent = Engine.Node.New("unit.parent")
    local child = Engine.Node.New("unit.child", parent)
    yes(parent:FindChild("unit.child") == child, "found")
    eq({ parent.childCount, child:GetSiblingIndex() }, { 1, 0 })
    yes(child:IsChildOf(parent), "a child")
    child.localPosition = Engine.Vector3.New(1, 2, 3)
    eq(child.localPosition.y, 2)
    Engine.Object.Destroy(parent)
    raises("destroyed", function() return child.childCount end)
end)

test("time and the screen answer", function()
    yes(Engine.Time.frameCount >= 0, "a frame count")
    yes(Engine.Screen.width > 0 and Engine.Screen.height > 0, "a screen size")
    eq(Engine.Application.isEditor, false)
end)

test("key codes are a table of numbers", function()
    eq(type(Engine.KeyCode.Space), "number")
    eq(Engine.Input.GetKeyDown(Engine.KeyCode.Space), false)
end)

test("value types refuse values of the wrong type", function()
    raises("number", Engine.Vector3.New, "a", 1, 2)
end)
