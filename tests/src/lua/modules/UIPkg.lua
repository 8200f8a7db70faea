-- UIPkg: objects of a package on the UI root, their geometry, controllers and events.
local Unit = require("Test.Unit")
local test, eq, yes = Unit.test, Unit.assertEquals, Unit.assertTrue

local function view()
    local v = Core.UIPackage.UIPackageManager.Instance:CreateObject("Shop", "Main")
    UIPkg.UIRoot.inst:AddChild(v)
    return v
end

test("geometry and text are read back as written", function()
    local v = view()
    local title = v:GetChild("title")
    title.x, title.y, title.text = 30, 12, "Market"
    eq({ title.x, title.y, title.text }, { 30, 12, "Market" })
    eq(v:GetChild("footer.note").text, "footer", "a child by path")
    v:Dispose()
end)

test("a controller switches its pages", function()
    local v = view()
    local tab = v:GetController("tab")
    tab.selectedPage = "sell"
    eq({ tab.selectedIndex, tab.selectedPage }, { 1, "sell" })
    v:Dispose()
end)

test("change events reach functions with and without a self table", function()
    local v = view()
    local amount = v:GetChild("amount")
    local plain, counter = 0, { n = 0 }
    amount.onChanged:Add(function() plain = plain + 1 end)
    amount.onChanged:Add(function(self) self.n = self.n + 1 end, counter)
    amount.text = "3"
    eq({ plain, counter.n }, { 1, 1 })
    v:Dispose()
end)

test("the root is the screen's size", function()
    local root = UIPkg.UIRoot.inst
    yes(root.width > 0 and root.height > 0, "a size")
end)

test("a pivot is what scale turns around: x and y stay the top-left corner", function()
    local v = view()
    local title = v:GetChild("title")  -- 300 x 40 at (20, 10)
    title:SetPivot(0.5, 0.5)
    title:SetScale(2, 2)
    eq({ title.x, title.y, title.width, title.height, title.scaleX }, { 20, 10, 300, 40, 2 })
    title:SetPosition(40, 30)
    title:SetPivot(1, 1)
    eq({ title.x, title.y }, { 40, 30 }, "moved, then pivoted again")
    v:Dispose()
end)
